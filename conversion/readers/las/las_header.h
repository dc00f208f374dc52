// The public header of a LAS file (versions 1.0 to 1.4) and the variable-length records after it:
// what a reader needs of them to take each point's X, Y and Z, checked against the file's size
// where it is known. All of LAS is little-endian.
#pragma once

#include <cstdint>

#include "conversion/files/byte_stream.h"
#include "conversion/messages/errors.h"

namespace pelmora {

// A file that breaks the LAS format, or a LAZ file, with the problem in its message.
class ELasError : public EFormatError {
 public:
  using EFormatError::EFormatError;
};

struct LasHeader {
  unsigned VersionMinor = 0;
  unsigned PointFormat = 0;        // 0 to 10
  std::uint64_t RecordLength = 0;  // bytes of a point record, extra bytes included
  std::uint64_t PointCount = 0;    // from the 64-bit count of LAS 1.4, else the legacy one
  std::uint64_t PointDataOffset = 0;
  double Scale[3] = {1, 1, 1};   // of X, Y and Z; finite and not 0
  double Offset[3] = {0, 0, 0};  // finite
  // The box the header says the points lie in, in coordinates (scaled and offset), of X, Y
  // and Z: as written, unchecked.
  double Min[3] = {0, 0, 0};
  double Max[3] = {0, 0, 0};
};

// The bytes of a point record of each format, before any extra bytes.
inline constexpr unsigned kLasPointFormatSize[11] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};

// Reads the header and the variable-length records from the start of the file, and reads past
// whatever lies between them and the first point record, where the stream then stands. Throws
// ELasError for a file that does not begin with "LASF", a LAZ file (the compression bits of its
// point data format, or the LASzip record), a header whose fields contradict one another or the
// file's size, and a file that ends before its points; EFOpenError when reading fails.
LasHeader ReadLasHeader(ByteStream& stream);

}  // namespace pelmora
