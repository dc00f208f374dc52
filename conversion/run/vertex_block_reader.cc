#include "conversion/run/vertex_block_reader.h"

#include <string_view>

#include "conversion/input/binary_value.h"
#include "conversion/numbers/coordinate_text.h"

namespace pelmora {
namespace {

static_assert(kMaxCoordinateText <= DxfWriter::kMaxAsciiPointText);

// The texts of x, y and z, each taken from its own record, as a vertex line's fields.
struct WideTexts {
  char16_t text[3][kMaxCoordinateText];
  ScannedField xyz[3];
};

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

void ReadRecords(const VertexBlock& block, const VertexLineReader& reader, BodyReading& reading,
                 DxfWriter& dxf) {
  const RecordLayout& layout = block.Layout;
  const char* highest[3] = {};
  const char* lowest[3] = {};
  double high[3] = {};
  double low[3] = {};
  const bool flip[3] = {false, reader.FlipsY(), reader.FlipsZ()};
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
  if (highest[0] != nullptr) {
    WideTexts texts;
    WriteFieldTexts(highest, layout, texts);
    VertexLineReader::IncludeValues(texts.xyz, reading.Extents);
    WriteFieldTexts(lowest, layout, texts);
    VertexLineReader::IncludeValues(texts.xyz, reading.Extents);
  }
  reading.Tally.Lines += block.Count();
  reading.Tally.Points += block.Count();
}

}  // namespace

void ReadVertexBlock(const VertexBlock& block, VertexLineReader& reader, BodyReading& reading,
                     DxfWriter& dxf) {
  if (block.Contents == VertexBlock::Kind::kRecords) {
    ReadRecords(block, reader, reading, dxf);
    return;
  }
  const std::size_t count = block.Count();
  for (std::size_t i = 0; i < count; ++i) {
    reader.ReadTexts(block.Text(i, 0), block.Text(i, 1), block.Text(i, 2), reading, dxf);
  }
}

}  // namespace pelmora
