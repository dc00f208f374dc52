// Where the chunks of a LAZ file lie and how many points each holds. The table is found at the
// pointer before the first chunk, or where the file's last 8 bytes say when that pointer is -1;
// a file whose pointer points at itself was never finished and has none: its chunks of fixed
// size are read one after another, each beginning where the last one's data ended. Compressor
// 1 files have a single chunk of every point, read the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "conversion/readers/laz/laz_container.h"
#include "conversion/readers/laz/laz_source.h"

namespace pelmora {

struct LazChunkEntry {
  std::uint64_t Points = 0;
  std::uint64_t Bytes = 0;
};

struct LazChunkTable {
  // Where the first chunk begins.
  std::uint64_t FirstChunk = 0;
  // False: no table; every chunk but the last holds the chunk size, and ends where its data does.
  bool Present = false;
  std::vector<LazChunkEntry> Chunks;  // when Present
  // Where the chunks must end: the table, or the end of the point data.
  std::uint64_t ChunksEnd = 0;
};

// Throws ELazError for a table pointer outside the point data, a table of an unknown version
// or one that does not decode, chunks that run past the table, chunk counts that disagree with
// the header's point count, and variable chunk sizes without a table.
LazChunkTable ReadLazChunkTable(LazSource& source, const LazContainer& container);

}  // namespace pelmora
