// The points of a LAZ file as uncompressed LAS point records, in file order, chunk after chunk:
// the header, the LASzip record and the chunk table read and checked when opened, each chunk
// checked against the table as it is decoded. Memory stays about one chunk's compressed bytes
// (layered chunks) or one block (pointwise ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "conversion/readers/laz/laz_chunk_decoder.h"
#include "conversion/readers/laz/laz_chunk_table.h"
#include "conversion/readers/laz/laz_container.h"
#include "conversion/readers/laz/laz_source.h"

namespace pelmora {

class LazPointReader {
 public:
  // Reads the header, the LASzip record and the chunk table of `source`, which must outlive
  // the reader. Throws ELazError (see ReadLazContainer and ReadLazChunkTable).
  explicit LazPointReader(LazSource& source);

  const LazContainer& Container() const { return container_; }
  const LazChunkTable& ChunkTable() const { return table_; }
  std::uint64_t PointsRead() const { return read_; }

  // Writes up to `count` next records (each Container().RecordLength bytes) to `out`; returns
  // how many, 0 once every point has been read. Throws ELazError where a chunk is damaged,
  // ends early or does not end where the table says: the records before the fault come out
  // first, and the next call throws.
  std::size_t Read(std::uint8_t* out, std::size_t count);

 private:
  void ReadInto(std::uint8_t* out, std::size_t count, std::size_t& done);
  void StartChunk();
  // Sets where the next chunk begins, once the last point of one is decoded.
  void FinishChunk();

  LazSource& source_;
  LazContainer container_;
  LazChunkTable table_;
  LazChunkDecoder decoder_;
  std::vector<std::uint8_t> chunk_bytes_;  // of the layered chunk being decoded
  std::uint64_t chunk_ = 0;                // chunks started
  std::uint64_t chunk_begin_ = 0;
  std::uint64_t next_chunk_ = 0;  // where the next chunk begins, once known
  bool in_chunk_ = false;
  std::uint64_t read_ = 0;
  std::exception_ptr pending_;  // the fault after the records last handed out
};

}  // namespace pelmora
