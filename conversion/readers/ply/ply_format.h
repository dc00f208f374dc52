// The header of any PLY file (format version 1.0): its encoding, its elements in order and
// their properties, read line by line up to end_header. Names the vertex element's x, y and z,
// which are all a conversion takes from the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/byte_stream.h"
#include "conversion/input/vertex_block.h"
#include "conversion/messages/errors.h"

namespace pelmora {

// A header or body that breaks the PLY format, with the place and the problem in its message.
class EPlyError : public EFormatError {
 public:
  using EFormatError::EFormatError;
};

enum class PlyEncoding { kAscii, kBinaryLittleEndian, kBinaryBigEndian };

// The types of a PLY property are the types of binary values.
using PlyScalar = ValueType;

// Bytes of one value in a binary body.
constexpr std::size_t PlyScalarSize(PlyScalar type) { return ValueSize(type); }
// The type a header name stands for: both spellings ("uchar" and "uint8"), or nullopt.
std::optional<PlyScalar> PlyScalarNamed(std::string_view name);
// The number of a type's spelling, and the spelling of a number: 0 to 15.
std::optional<std::uint8_t> PlyTypeSpellingNamed(std::string_view name);
std::string_view PlyTypeSpelling(std::uint8_t spelling);

// A property as a body is read by it: a few bytes each, so that a header of millions of
// properties takes memory of its own size. Names are needed only while the header is read (each
// must differ from the others of its element), and are not kept.
struct PlyProperty {
  PlyScalar Type = PlyScalar::kFloat32;     // of the value, or of a list's items
  PlyScalar CountType = PlyScalar::kUint8;  // of a list's length
  bool IsList = false;
  std::uint8_t TypeSpelling = 0;       // the header's names of the two types, for messages:
  std::uint8_t CountTypeSpelling = 0;  // see PlyTypeSpelling

  // The item type as the header spells it ("uchar" or "uint8").
  std::string_view TypeName() const { return PlyTypeSpelling(TypeSpelling); }
  std::string_view CountTypeName() const { return PlyTypeSpelling(CountTypeSpelling); }
};

// Names found again in constant time, as the numbers of names held elsewhere, in a table probed
// in turn and at most half taken: 8 to 16 bytes a name, and a header of a hundred thousand
// properties checked in milliseconds, where comparing each name with every earlier one took
// minutes.
class PlyNameSlots {
 public:
  // At most this many names.
  static constexpr std::size_t kMaxNames = UINT32_MAX - 1;

  // Takes name number `count`, whose name is `name_at(count)`, after names 0 to count - 1;
  // false, and nothing taken, when one of those has its name. `count` < kMaxNames.
  template <class NameAt>
  bool Insert(std::size_t count, const NameAt& name_at);
  // Forgets every name, and gives back the room of a large table.
  void Clear();

 private:
  std::vector<std::uint32_t> slots_;  // a power of two of them: 0, or a name's number + 1
};

// One element as the header declares it; its views stand as long as the format.
struct PlyElement {
  std::string_view Name;
  std::uint64_t Count = 0;
  std::span<const PlyProperty> Properties;
};

// The elements in the order of the body: their names in one run of characters and their
// properties in one array, and little else (about 30 bytes an element beside its name).
class PlyElements {
 public:
  std::size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  PlyElement operator[](std::size_t e) const;

  // Adds an element, with no property yet; false (and nothing added) when the name is taken.
  bool Add(std::string_view name, std::uint64_t count);
  // Adds a property to the last element.
  void AddProperty(const PlyProperty& property);
  // Once the header is read: gives back the room that finding names took.
  void Finish();

 private:
  struct Entry {
    std::uint64_t count = 0;
    std::size_t name_end = 0;        // in names_
    std::size_t properties_end = 0;  // in properties_
  };
  std::deque<Entry> elements_;  // grows without copying what it holds
  std::string names_;
  std::vector<PlyProperty> properties_;
  PlyNameSlots name_slots_;  // of the elements, while the header is read
};

struct PlyFormat {
  PlyEncoding Encoding = PlyEncoding::kAscii;
  PlyElements Elements;             // in the order of the body
  std::size_t Vertex = 0;           // the element named "vertex"
  std::size_t Coordinates[3] = {};  // where x, y and z stand among its properties
  // Where scalar properties red, green and blue stand among them, when it has all three.
  bool HasColour = false;
  std::size_t Colour[3] = {};
  std::uint64_t HeaderLines = 0;    // lines up to and including end_header
};

// A colour channel of `type` as 8 bits: an 8-bit value as it is, a 16-bit one rounded from
// 0-65535 to 0-255 (value / 257), a 32-bit integer held to 0-255, a float or double taken as 0 to
// 1 and rounded (value x 255); what lies beyond the range is held to its end.
std::uint8_t PlyColourChannel(double value, PlyScalar type);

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
