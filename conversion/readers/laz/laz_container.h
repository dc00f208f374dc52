// What a LAZ file's LAS header and variable-length records say about its points: their format,
// record length, count and where their compressed data begins and ends, with the LASzip
// record's parameters. Read from the start of the file and checked against its size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/readers/laz/laz_item_list.h"
#include "conversion/readers/laz/laz_source.h"

namespace pelmora {

struct LazContainer {
  unsigned VersionMinor = 0;
  unsigned PointFormat = 0;      // the base format, 0 to 10
  std::size_t RecordLength = 0;  // of a decoded record, extra bytes included
  std::uint64_t PointCount = 0;  // the 64-bit count of LAS 1.4 where it is set, else the legacy
  std::uint64_t PointDataOffset = 0;
  std::uint64_t PointDataEnd = 0;  // where the extended records begin, else the file's end
  double Scale[3] = {1, 1, 1};
  double Offset[3] = {0, 0, 0};
  LazParameters Parameters;
};

// Whether `header`, the first `size` bytes of a file, has a LASzip record or a point format
// byte that marks compressed points: a LAZ file, for a reader choosing its format. Reads only
// what `header` holds.
bool LooksLikeLaz(const std::uint8_t* header, std::size_t size);

// Throws ELazError for a file that is no LAS file, a header whose fields contradict one another
// or the file's size, a file without a LASzip record, and the LASzip record's faults (see
// ReadLaszipRecord).
LazContainer ReadLazContainer(LazSource& source);

}  // namespace pelmora
