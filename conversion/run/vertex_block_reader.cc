#include "conversion/run/vertex_block_reader.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/input/binary_value.h"
#include "conversion/numbers/coordinate_text.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora {
namespace {

// Texts of up to this length go to AsciiPoint with no length check in the loops below, so the
// build fails if the two limits ever drift apart.
static_assert(kMaxCoordinateText <= DxfWriter::kMaxAsciiPointText);

// The texts of x, y and z, each taken from its own record, as a vertex line's fields.
struct WideTexts {
  char16_t text[3][kMaxCoordinateText];
  ScannedField xyz[3];
};

// The three records may be different vertices, so the fields need not form a point of the cloud.
// That is enough for the extents, which treat each axis alone.
void WriteFieldTexts(const char* const (&records)[3], const RecordLayout& layout, WideTexts& out) {
  char text[kMaxCoordinateText];
  for (int axis = 0; axis < 3; ++axis) {
    ShortestTextParts parts;
    const std::size_t length =
        WithValue(records[axis] + layout.Offset[axis], layout.Type[axis], layout.OtherByteOrder,
                  [&](auto value) { return WriteFieldText(value, text, parts); });
    out.xyz[axis] = WidenField(text, length, parts, out.text[axis]);
  }
}

// The texts of the decimals x, y and z at `xyz`, as a vertex line's fields.
void WriteDecimalTexts(const ScaledDecimal* xyz, WideTexts& out) {
  for (int axis = 0; axis < 3; ++axis) {
    char text[kMaxCoordinateText];
    ShortestTextParts parts;
    const std::size_t length = WriteFieldText(xyz[axis], text, parts);
    out.xyz[axis] = WidenField(text, length, parts, out.text[axis]);
  }
}

void ReadRecords(const VertexBlock& block, const VertexLineReader& reader, BodyReading& reading,
                 DxfWriter& dxf) {
  const RecordLayout& layout = block.Layout;
  // Null means that no record has been seen yet, so the first one sets both ends whatever its
  // value.
  const char* highest[3] = {};
  const char* lowest[3] = {};
  double high[3] = {};
  double low[3] = {};
  const bool flip[3] = {false, reader.FlipsY(), reader.FlipsZ()};
  // The end lies a whole number of records from the start, which the loop's != test needs in order
  // to meet it exactly.
  const char* const end = block.Records.data() + block.Count() * layout.Size;
  for (const char* record = block.Records.data(); record != end; record += layout.Size) {
    for (int axis = 0; axis < 3; ++axis) {
      const double value =
          ValueAsDouble(record + layout.Offset[axis], layout.Type[axis], layout.OtherByteOrder);
      if (highest[axis] == nullptr || value > high[axis]) {
        high[axis] = value;
        highest[axis] = record;
      }
      if (lowest[axis] == nullptr || value < low[axis]) {
        low[axis] = value;
        lowest[axis] = record;
      }
    }
    char text[3][kMaxCoordinateText];
    std::string_view xyz[3];
    for (int axis = 0; axis < 3; ++axis) {
      const std::size_t length =
          WithValue(record + layout.Offset[axis], layout.Type[axis], layout.OtherByteOrder,
                    [&](auto value) { return WriteCoordinateText(value, flip[axis], text[axis]); });
      xyz[axis] = std::string_view(text[axis], length);
    }
    dxf.AsciiPoint(xyz[0], xyz[1], xyz[2]);
  }
  // The first record sets every axis, so one null test tells an empty block from a filled one.
  if (highest[0] != nullptr) {
    WideTexts texts;
    WriteFieldTexts(highest, layout, texts);
    // Each triple is offered to maxima and minima alike. In a fresh reading, X from -9 to -5 first
    // sets MinX to -5, then the lowest triple moves it to -9, and MaxX stays 0.
    VertexLineReader::IncludeValues(texts.xyz, reading.Extents);
    WriteFieldTexts(lowest, layout, texts);
    VertexLineReader::IncludeValues(texts.xyz, reading.Extents);
  }
  reading.Tally.Lines += block.Count();
  reading.Tally.Points += block.Count();
}

__extension__ typedef __int128 Int128;

// A scaled decimal in units of 10^-18, which orders decimals of any number of decimals exactly:
// below 10^19 times 10^18, which 128 bits hold.
Int128 InFinestUnits(ScaledDecimal value) {
  // 10^18 is the largest power of ten a 64-bit signed integer holds, hence 19 entries.
  static constexpr std::array<std::int64_t, 19> kTens = [] {
    std::array<std::int64_t, 19> tens{1};
    for (std::size_t i = 1; i < tens.size(); ++i) tens[i] = tens[i - 1] * 10;
    return tens;
  }();
  // Decimals must be 0 to 18, or the index leaves the table. 125 with 1 decimal and 1250 with 2
  // both become 125 times 10^17, so they compare equal. Units is widened first because the product
  // can exceed 64 bits.
  return Int128{value.Units} * kTens[18 - static_cast<std::size_t>(value.Decimals)];
}

// A block of scaled decimals: each text is written from its units, and as the value read from a
// decimal's text grows with the decimal, only the vertices holding the largest and smallest of
// each axis are read for the extents.
void ReadDecimals(const VertexBlock& block, const VertexLineReader& reader, BodyReading& reading,
                  DxfWriter& dxf) {
  const std::size_t count = block.Count();
  // Vertex 0 seeds the extremes below, so an empty block has to leave here.
  if (count == 0) return;
  const ScaledDecimal* const decimals = block.Decimals.data();
  ScaledDecimal high[3] = {decimals[0], decimals[1], decimals[2]};
  ScaledDecimal low[3] = {decimals[0], decimals[1], decimals[2]};
  // The scaled integers serve only for comparing; the decimals in high and low are kept beside
  // them because the field texts are written from those.
  Int128 high_units[3];
  Int128 low_units[3];
  for (int axis = 0; axis < 3; ++axis) {
    high_units[axis] = low_units[axis] = InFinestUnits(high[axis]);
  }
  const bool flip[3] = {false, reader.FlipsY(), reader.FlipsZ()};
  // Starts at vertex 0 although it is already the seed, since its point must still be written; the
  // strict comparisons leave the seed alone.
  for (std::size_t vertex = 0; vertex < count; ++vertex) {
    char text[3][kMaxCoordinateText];
    std::string_view xyz[3];
    for (int axis = 0; axis < 3; ++axis) {
      const ScaledDecimal value = decimals[3 * vertex + static_cast<std::size_t>(axis)];
      const Int128 units = InFinestUnits(value);
      if (units > high_units[axis]) {
        high_units[axis] = units;
        high[axis] = value;
      }
      if (units < low_units[axis]) {
        low_units[axis] = units;
        low[axis] = value;
      }
      xyz[axis] = std::string_view(text[axis], WriteCoordinateText(value, flip[axis], text[axis]));
    }
    dxf.AsciiPoint(xyz[0], xyz[1], xyz[2]);
  }
  // These texts are written without the flips, as the extents are gathered from unflipped values.
  for (const ScaledDecimal* values : {high, low}) {
    WideTexts texts;
    for (int axis = 0; axis < 3; ++axis) {
      char text[kMaxCoordinateText];
      ShortestTextParts parts;
      const std::size_t length = WriteFieldText(values[axis], text, parts);
      texts.xyz[axis] = WidenField(text, length, parts, texts.text[axis]);
    }
    VertexLineReader::IncludeValues(texts.xyz, reading.Extents);
  }
  reading.Tally.Lines += count;
  reading.Tally.Points += count;
}

// Hands the vertex of the line of `texts` to the reader's observer, as the reader hands out the
// POINT of that line: the values read from the texts, negated where flipped.
void HandOut(const WideTexts& texts, const VertexLineReader& reader) {
  Extended values[3];
  for (int axis = 0; axis < 3; ++axis) {
    values[axis] = NumberValueSettingFlags(texts.xyz[axis].number, 0);
  }
  if (reader.FlipsY()) values[1] = -values[1];
  if (reader.FlipsZ()) values[2] = -values[2];
  (*reader.PointsHandedTo())(SeamPoint{values[0], values[1], values[2], texts.xyz[0].text,
                                       texts.xyz[1].text, texts.xyz[2].text});
}

// The points of a block of records or decimals whose POINTs are written, for the observer: a
// pass of its own after the block's, so that the loops of a run without an observer stay as
// tight as they are, and only such a run reads every vertex's values.
void HandOutBlock(const VertexBlock& block, const VertexLineReader& reader) {
  WideTexts texts;
  if (block.Contents == VertexBlock::Kind::kRecords) {
    const RecordLayout& layout = block.Layout;
    const char* const end = block.Records.data() + block.Count() * layout.Size;
    for (const char* record = block.Records.data(); record != end; record += layout.Size) {
      const char* const records[3] = {record, record, record};
      WriteFieldTexts(records, layout, texts);
      HandOut(texts, reader);
    }
    return;
  }
  for (std::size_t vertex = 0; vertex < block.Count(); ++vertex) {
    WriteDecimalTexts(block.Decimals.data() + 3 * vertex, texts);
    HandOut(texts, reader);
  }
}

// A block of records or decimals that a filter shapes, in a loop of its own: each vertex read
// from its texts, as the line of them is, so that the plain loops stay as they are.
void ReadShapedBlock(const VertexBlock& block, VertexLineReader& reader, BodyReading& reading,
                     DxfWriter& dxf) {
  WideTexts texts;
  auto read = [&] {
    const std::u16string_view fields[3] = {texts.xyz[0].text, texts.xyz[1].text, texts.xyz[2].text};
    reader.ReadVertex(fields, reading, dxf);
  };
  if (block.Contents == VertexBlock::Kind::kRecords) {
    const RecordLayout& layout = block.Layout;
    const char* const end = block.Records.data() + block.Count() * layout.Size;
    for (const char* record = block.Records.data(); record != end; record += layout.Size) {
      const char* const records[3] = {record, record, record};
      WriteFieldTexts(records, layout, texts);
      read();
    }
    return;
  }
  for (std::size_t vertex = 0; vertex < block.Count(); ++vertex) {
    WriteDecimalTexts(block.Decimals.data() + 3 * vertex, texts);
    read();
  }
}

// The ACI colours of the colours met lately, so that the nearest index is sought once for each
// run of alike points.
class ColourCache {
 public:
  explicit ColourCache(DxfStyle::NearestColour nearest) : nearest_(nearest) {}

  int Of(const PointAttributes& point) {
    const std::uint32_t key =
        (std::uint32_t{point.Red} << 16 | std::uint32_t{point.Green} << 8 | point.Blue) + 1;
    Slot& slot = slots_[(key * 2654435761u) >> 22];
    if (slot.key != key) slot = {key, nearest_(point.Red, point.Green, point.Blue)};
    return slot.colour;
  }

 private:
  struct Slot {
    std::uint32_t key = 0;  // the colour + 1; 0 for none
    int colour = 0;
  };
  DxfStyle::NearestColour nearest_;
  std::array<Slot, 1024> slots_{};
};

// A block whose POINTs differ in layer or colour by their vertices' attributes: each vertex is
// read alone, as the block would read it, into a writer of its own, and its POINT (if it makes
// one) is written with the head its attributes give in place of the style's one head. Only runs
// that ask for layers or colours come here.
void ReadAttributedBlock(const VertexBlock& block, VertexLineReader& reader, BodyReading& reading,
                         DxfWriter& dxf) {
  const DxfStyle& style = dxf.Style();
  const std::size_t plain_head = style.PointHead().size();
  ColourCache colours(style.PointColourByRgb());
  DxfWriter alone(dxf.CodePageNumber(), style);
  std::string record;
  std::string out;
  // A block of records or decimals whose points no observer takes and no filter shapes (a
  // filter must be asked once a vertex) is read whole, as a plain block, and its POINTs, one per
  // vertex, get their heads in turn: each begins with the style's head, which no coordinate text
  // (having no line break) can hold.
  if (block.Contents != VertexBlock::Kind::kTexts && reader.PointsHandedTo() == nullptr &&
      !reader.Shapes()) {
    VertexBlock plain;
    plain.Reset(block.Contents);
    plain.Layout = block.Layout;
    plain.Records = block.Records;
    plain.Decimals = block.Decimals;
    BodyReading block_reading;
    ReadVertexBlock(plain, reader, block_reading, alone);
    alone.SwapBytes(record);
    const std::string_view head = style.PointHead();
    std::vector<std::size_t> starts;
    for (std::size_t at = record.find(head); at != std::string::npos;
         at = record.find(head, at + head.size())) {
      starts.push_back(at);
    }
    if (starts.size() == block.Count()) {
      reading.Merge(block_reading);
      out.reserve(record.size() + 24 * starts.size());
      for (std::size_t vertex = 0; vertex < starts.size(); ++vertex) {
        const std::size_t end = vertex + 1 < starts.size() ? starts[vertex + 1] : record.size();
        const PointAttributes& point = block.Attributes[vertex];
        const std::uint8_t key =
            style.LayerKey() == PointLayerKey::kClass ? point.Class : point.Return;
        style.AppendPointHead(out, key, style.PointColourByRgb() ? colours.Of(point) : 0);
        out.append(record, starts[vertex] + plain_head, end - starts[vertex] - plain_head);
      }
      dxf.AppendBytes(out);
      return;
    }
    // Not one POINT a vertex (a filter left some out): each vertex alone, as below.
    record.clear();
  }
  VertexBlock one;
  for (std::size_t vertex = 0; vertex < block.Count(); ++vertex) {
    switch (block.Contents) {
      case VertexBlock::Kind::kTexts:
        reader.ReadTexts(block.Text(vertex, 0), block.Text(vertex, 1), block.Text(vertex, 2),
                         reading, alone);
        break;
      case VertexBlock::Kind::kRecords:
        one.Reset(VertexBlock::Kind::kRecords);
        one.Layout = block.Layout;
        one.Records.assign(block.Records, vertex * block.Layout.Size, block.Layout.Size);
        ReadVertexBlock(one, reader, reading, alone);
        break;
      case VertexBlock::Kind::kDecimals: {
        one.Reset(VertexBlock::Kind::kDecimals);
        const ScaledDecimal* xyz = block.Decimals.data() + 3 * vertex;
        one.AddDecimals(xyz[0], xyz[1], xyz[2]);
        ReadVertexBlock(one, reader, reading, alone);
        break;
      }
    }
    alone.SwapBytes(record);
    if (!record.empty()) {
      const PointAttributes& point = block.Attributes[vertex];
      const std::uint8_t key =
          style.LayerKey() == PointLayerKey::kClass ? point.Class : point.Return;
      style.AppendPointHead(out, key, style.PointColourByRgb() ? colours.Of(point) : 0);
      out.append(record, plain_head);
      record.clear();
    }
    if (out.size() >= DxfWriter::kBlockSize / 32) {
      dxf.AppendBytes(out);
      out.clear();
    }
  }
  dxf.AppendBytes(out);
}

}  // namespace

void ReadVertexBlock(const VertexBlock& block, VertexLineReader& reader, BodyReading& reading,
                     DxfWriter& dxf) {
  if (!block.Attributes.empty() && dxf.Style().PointsDiffer()) {
    ReadAttributedBlock(block, reader, reading, dxf);
    return;
  }
  if (block.Contents != VertexBlock::Kind::kTexts && reader.Shapes()) {
    ReadShapedBlock(block, reader, reading, dxf);
    return;
  }
  if (block.Contents == VertexBlock::Kind::kRecords) {
    ReadRecords(block, reader, reading, dxf);
    if (reader.PointsHandedTo() != nullptr) HandOutBlock(block, reader);
    return;
  }
  if (block.Contents == VertexBlock::Kind::kDecimals) {
    ReadDecimals(block, reader, reading, dxf);
    if (reader.PointsHandedTo() != nullptr) HandOutBlock(block, reader);
    return;
  }
  const std::size_t count = block.Count();
  for (std::size_t i = 0; i < count; ++i) {
    reader.ReadTexts(block.Text(i, 0), block.Text(i, 1), block.Text(i, 2), reading, dxf);
  }
}

}  // namespace pelmora
