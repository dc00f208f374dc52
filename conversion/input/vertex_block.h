// What a reader hands the run: a block of vertices in file order, each coordinate either as the
// text the run reads (an ASCII PLY word), as a binary value with its type and byte order, or as
// a scaled decimal (a LAS file's coordinate, a table's plain decimal), from which the run makes
// that text. Readers only say what the vertices are; extents, flips and the drawing's records
// are the run's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/numbers/coordinate_text.h"

namespace pelmora {

// The types a binary coordinate may have. An integer's text is its decimal text; a float's or
// a double's the shortest text that reads back to the same value.
enum class ValueType : std::uint8_t {
  kInt8,
  kUint8,
  kInt16,
  kUint16,
  kInt32,
  kUint32,
  kFloat32,
  kFloat64
};

// Bytes of one value of `type`.
constexpr std::size_t ValueSize(ValueType type) {
  switch (type) {
    case ValueType::kInt8:
    case ValueType::kUint8:
      return 1;
    case ValueType::kInt16:
    case ValueType::kUint16:
      return 2;
    case ValueType::kInt32:
    case ValueType::kUint32:
    case ValueType::kFloat32:
      return 4;
    case ValueType::kFloat64:
      return 8;
  }
  return 0;
}

// Where x, y and z lie in every record of a block of binary vertices.
struct RecordLayout {
  std::size_t Size = 0;         // bytes of one record
  std::size_t Offset[3] = {};   // of x, y and z in a record
  ValueType Type[3] = {};       // of x, y and z
  bool OtherByteOrder = false;  // the values' bytes are in the order opposite this machine's
};

class PendingVertexMaker;

// What a reader tells of a vertex beside its coordinates, for the layer and colour of its POINT:
// a LAS point's classification and return number, and a colour in 8 bits a channel.
struct PointAttributes {
  std::uint8_t Class = 0;
  std::uint8_t Return = 0;
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
};

struct VertexBlock {
  enum class Kind : std::uint8_t { kTexts, kRecords, kDecimals };
  Kind Contents = Kind::kTexts;

  // kTexts: the texts of x, y and z of each vertex in turn, back to back; TextEnds[3 * i + a]
  // is where the text of axis a of vertex i ends. Each text is one or more of the characters
  // "!" to "~" other than "," and '"': the line of the three texts, blank-separated, has them
  // as its first three fields.
  std::string Texts;
  std::vector<std::uint32_t> TextEnds;

  // kRecords: whole records, every one a vertex whose three values are finite.
  std::string Records;
  RecordLayout Layout;

  // kDecimals: the scaled decimals of x, y and z of each vertex in turn; the text of each is
  // its exact decimal with all its decimals ("-0.050").
  std::vector<ScaledDecimal> Decimals;

  // A pending block, whatever its Contents: while `Maker` is set, a reader's input still to be
  // made into vertices by it, on whichever thread reads the block (see
  // VertexSource::MakeBlocksLater): a table's whole lines, each ended by LF, CR LF or a CR
  // alone, the last by LF, the first of them line `FirstLine` of the file. Count() is 0 until they are made.
  std::string Raw;
  std::uint64_t FirstLine = 0;
  const PendingVertexMaker* Maker = nullptr;

  bool Pending() const { return Maker != nullptr; }

  // One per vertex, in order, when the reader was asked to keep them (VertexSource::
  // KeepAttributes); otherwise empty, and nothing is spent on them.
  std::vector<PointAttributes> Attributes;

  std::size_t Count() const {
    if (Pending()) return 0;
    switch (Contents) {
      case Kind::kTexts:
        return TextEnds.size() / 3;
      case Kind::kRecords:
        return Layout.Size == 0 ? 0 : Records.size() / Layout.Size;
      case Kind::kDecimals:
        return Decimals.size() / 3;
    }
    return 0;
  }
  bool Empty() const { return Pending() ? Raw.empty() : Count() == 0; }

  // The text of axis `axis` (0, 1, 2 for x, y, z) of vertex `vertex` of a kTexts block.
  std::string_view Text(std::size_t vertex, int axis) const {
    const std::size_t i = 3 * vertex + static_cast<std::size_t>(axis);
    const std::size_t begin = i == 0 ? 0 : TextEnds[i - 1];
    return std::string_view(Texts).substr(begin, TextEnds[i] - begin);
  }
  // Appends a vertex of texts to a kTexts block.
  void AddTexts(std::string_view x, std::string_view y, std::string_view z) {
    for (const std::string_view text : {x, y, z}) {
      Texts.append(text);
      TextEnds.push_back(static_cast<std::uint32_t>(Texts.size()));
    }
  }

  // Appends a vertex of scaled decimals to a kDecimals block.
  void AddDecimals(ScaledDecimal x, ScaledDecimal y, ScaledDecimal z) {
    Decimals.push_back(x);
    Decimals.push_back(y);
    Decimals.push_back(z);
  }

  // Empties the block, keeping its room, for vertices of `contents`.
  void Reset(Kind contents) {
    Contents = contents;
    Texts.clear();
    TextEnds.clear();
    Records.clear();
    Layout = RecordLayout();
    Decimals.clear();
    Raw.clear();
    FirstLine = 0;
    Maker = nullptr;
    Attributes.clear();
  }
};

}  // namespace pelmora
