// The header of any PLY file (format version 1.0): its encoding, its elements in order and
// their properties, read line by line up to end_header. Names the vertex element's x, y and z,
// which are all a conversion takes from the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/files/byte_stream.h"
#include "conversion/input/vertex_block.h"
#include "conversion/messages/errors.h"

namespace pelmora {

// A header or body that breaks the PLY format, with the place and the problem in its message.
class EPlyError : public Exception {
 public:
  using Exception::Exception;
};

enum class PlyEncoding { kAscii, kBinaryLittleEndian, kBinaryBigEndian };

// The types of a PLY property are the types of binary values.
using PlyScalar = ValueType;

// Bytes of one value in a binary body.
constexpr std::size_t PlyScalarSize(PlyScalar type) { return ValueSize(type); }
// The type a header name stands for: both spellings ("uchar" and "uint8"), or nullopt.
std::optional<PlyScalar> PlyScalarNamed(std::string_view name);

struct PlyProperty {
  std::string Name;
  std::string TypeName;                  // the item type as the header spells it, for messages
  PlyScalar Type = PlyScalar::kFloat32;  // of the value, or of a list's items
  bool IsList = false;
  PlyScalar CountType = PlyScalar::kUint8;  // of a list's length
  std::string CountTypeName;
};

struct PlyElement {
  std::string Name;
  std::uint64_t Count = 0;
  std::vector<PlyProperty> Properties;
};

struct PlyFormat {
  PlyEncoding Encoding = PlyEncoding::kAscii;
  std::vector<PlyElement> Elements;  // in the order of the body
  std::size_t Vertex = 0;            // the element named "vertex"
  std::size_t Coordinates[3] = {};   // where x, y and z stand among its properties
  std::uint64_t HeaderLines = 0;     // lines up to and including end_header
};

// A header line longer than this is refused; a binary file without one would otherwise be read
// whole looking for its end.
inline constexpr std::size_t kMaxPlyHeaderLine = 1 << 16;

// Reads the header and leaves `stream` at the body's first byte. nullopt when the first line is
// not "ply": the file is no PLY file at all. Throws EPlyError for any other header that breaks
// the format, or whose element "vertex" lacks a scalar x, y or z; EFOpenError as the stream
// does. Words are separated by blanks and tabs; comment and obj_info lines, and empty lines,
// may stand anywhere after the first.
std::optional<PlyFormat> ReadPlyHeader(ByteStream& stream);

}  // namespace pelmora
