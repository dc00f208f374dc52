/*
 * Builds a DXF document group by group in one buffer, which goes to the sink whenever it reaches
 * the block size, or stays until taken when there is no sink. General groups are written as a code
 * line and a value line, while points are put together on the stack from ready-made lines. The
 * free functions at the end build the document from these calls and depend on their order: header,
 * line types, layers, the start of the entities, the entities and the trailer.
 */
#include "conversion/dxf/dxf_writer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "conversion/numbers/format_number.h"

namespace pelmora {
namespace {

// Narrows ASCII text to `out`; false, with `out` partly written, at the first unit beyond it.
bool NarrowAscii(std::u16string_view text, char* out) {
  // Combining all units and testing once spares a test for each one. A unit of 0x80 or more leaves
  // a high bit set: "é" (0xE9) makes the result at least 0xE9, so the answer is false.
  char16_t all = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    all |= text[i];
    out[i] = static_cast<char>(text[i]);
  }
  return all < 0x80;
}

}  // namespace

// A null pointer marks a number. A fixed text is held only by its pointer, so it must outlive the
// value.
void DxfValue::AppendTo(std::string& out) const {
  if (fixed_ != nullptr) {
    out.append(fixed_);
    return;
  }
  char16_t text[kMaxFormattedLength];
  const std::size_t length = FormatNumberInto(number_, u'.', text);
  for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<char>(text[i]));
}

DxfWriter::DxfWriter(int code_page, const DxfStyle& style, ByteSink* sink)
    : code_page_number_(code_page), style_(&style), sink_(sink) {
  // The 64 KiB beyond the block size take the record that crosses the limit, since the buffer is
  // tested only after a record is complete.
  if (sink_ != nullptr) buffer_.reserve(kBlockSize + 64 * 1024);
}

// Does not flush: with a sink, the caller must call Flush after the last group or the bytes still
// gathered are lost.
DxfWriter::~DxfWriter() = default;

void DxfWriter::AppendCode(int code) {
  // Every code this system writes lies between 0 and 999.
  char digits[3] = {' ', ' ', ' '};
  // Fills from the right over the blanks: 62 puts "2" at index 2 and "6" at index 1. The loop body
  // runs once even for 0, which gives two blanks and "0".
  int i = 2;
  do {
    digits[i--] = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code != 0 && i >= 0);
  buffer_.append(digits, 3);
  EndLine();
}

void DxfWriter::Group(int code, std::string_view ascii_value) {
  AppendCode(code);
  buffer_.append(ascii_value);
  EndLine();
  SpillIfFull();
}

void DxfWriter::AppendText(std::u16string_view text) {
  const std::size_t start = buffer_.size();
  buffer_.resize(start + text.size());
  // Narrows straight into the buffer. If a unit is not ASCII, the added room is taken back and the
  // whole text is encoded afresh, so no half-narrowed bytes remain.
  if (!NarrowAscii(text, buffer_.data() + start)) {
    buffer_.resize(start);
    if (!code_page_) code_page_ = std::make_unique<CodePage>(code_page_number_);
    code_page_->Encode(text, buffer_);
  }
}

void DxfWriter::TextGroup(int code, std::u16string_view text_value) {
  AppendCode(code);
  AppendText(text_value);
  EndLine();
  SpillIfFull();
}

namespace {

// The fixed lines of a POINT between and after its three texts; the style gives those before.
constexpr std::string_view kPointY = "\r\n 20\r\n";
constexpr std::string_view kPointZ = "\r\n 30\r\n";
// The sum is 64 + 7 + 7 + 2 + 3 * 64 = 272 bytes. The head counts with its whole room, because
// PutPointHead copies all of it however short the head is.
constexpr std::size_t kPointRecordSize = DxfStyle::kMaxPointHead + kPointY.size() +
                                         kPointZ.size() + 2 + 3 * DxfWriter::kMaxAsciiPointText;

void Put(char*& p, std::string_view bytes) {
  std::memcpy(p, bytes.data(), bytes.size());
  p += bytes.size();
}

// The style's POINT head: its whole room is copied, a copy of a fixed size, and the rest is
// written over.
void PutPointHead(char*& p, const DxfStyle& style) {
  std::memcpy(p, style.PointHeadRoom(), DxfStyle::kMaxPointHead);
  // Moves on by the head's real length. The default head has 25 bytes, so 39 spare ones lie after
  // it; later text overwrites them or the record's length leaves them out.
  p += style.PointHead().size();
}

}  // namespace

void DxfWriter::Point(std::u16string_view x, std::u16string_view y, std::u16string_view z) {
  // The usual POINT of short ASCII texts is made whole on the stack and appended at once,
  // its fixed lines as ready-made bytes.
  if (x.size() <= kMaxAsciiPointText && y.size() <= kMaxAsciiPointText &&
      z.size() <= kMaxAsciiPointText) {
    char record[kPointRecordSize];
    char* p = record;
    PutPointHead(p, *style_);
    bool ascii = NarrowAscii(x, p);
    p += x.size();
    Put(p, kPointY);
    ascii = NarrowAscii(y, p) && ascii;
    p += y.size();
    Put(p, kPointZ);
    ascii = NarrowAscii(z, p) && ascii;
    p += z.size();
    Put(p, "\r\n");
    // Nothing has reached the buffer yet, so a record with a character beyond ASCII is simply
    // dropped and the point is written again below.
    if (ascii) {
      buffer_.append(record, static_cast<std::size_t>(p - record));
      SpillIfFull();
      return;
    }
  }
  // Takes long or non-ASCII texts. The head already ends with X's code line, so X needs only its
  // text and a line break, while Y and Z are whole groups.
  buffer_.append(style_->PointHead());
  AppendText(x);
  EndLine();
  TextGroup(20, y);
  TextGroup(30, z);
}

// Checks neither length nor characters: the limit of 64 characters a text is what keeps the record
// within its array, so the caller must hold to it.
void DxfWriter::AsciiPoint(std::string_view x, std::string_view y, std::string_view z) {
  char record[kPointRecordSize];
  char* p = record;
  PutPointHead(p, *style_);
  Put(p, x);
  Put(p, kPointY);
  Put(p, y);
  Put(p, kPointZ);
  Put(p, z);
  Put(p, "\r\n");
  buffer_.append(record, static_cast<std::size_t>(p - record));
  SpillIfFull();
}

void DxfWriter::ValueGroup(int code, const DxfValue& value) {
  AppendCode(code);
  value.AppendTo(buffer_);
  EndLine();
  SpillIfFull();
}

void DxfWriter::AppendBytes(std::string_view bytes) {
  // From 65536 bytes on, a block bypasses the buffer. What was gathered earlier is flushed first,
  // or the block would land ahead of it in the document.
  if (sink_ != nullptr && bytes.size() >= kBlockSize / 16) {
    Flush();
    sink_->Write(bytes);
    return;
  }
  buffer_.append(bytes);
  SpillIfFull();
}

void DxfWriter::Flush() {
  if (sink_ == nullptr || buffer_.empty()) return;
  sink_->Write(buffer_);
  buffer_.clear();
}

// Leaves the writer empty and ready for more. With a sink, this gives only the bytes not yet
// handed over.
std::string DxfWriter::TakeBytes() { return std::exchange(buffer_, std::string()); }

// Leaves the TABLES section open for the line type and layer tables; BeginEntities writes the
// ENDSEC that closes it.
void AddDxfHeader(DxfWriter& dxf) {
  dxf.Group(0, "SECTION");
  dxf.Group(2, "HEADER");
  for (const DxfStyle::HeaderVariable& variable : dxf.Style().HeaderVariables()) {
    dxf.Group(9, variable.Name);
    for (const DxfStyle::Group& group : variable.Groups) dxf.Group(group.Code, group.Value);
  }
  dxf.Group(0, "ENDSEC");
  dxf.Group(0, "SECTION");
  dxf.Group(2, "TABLES");
}

void AddLineTypeTable(DxfWriter& dxf) {
  // The entry count says 2 while one entry follows; readers take it as an upper bound.
  dxf.Group(0, "TABLE");
  dxf.Group(2, "LTYPE");
  dxf.Group(70, "     2");
  dxf.Group(0, "LTYPE");
  dxf.Group(2, "CONTINUOUS");
  dxf.Group(70, "     0");
  dxf.Group(3, "Solid line");
  dxf.Group(72, "    65");
  dxf.Group(73, "     0");
  dxf.Group(40, "0.0");
  dxf.Group(0, "ENDTAB");
}

void AddLayerTable(DxfWriter& dxf) {
  const std::vector<DxfStyle::Layer>& layers = dxf.Style().Layers();
  if (layers.empty()) return;
  auto integer = [](int value) {
    char text[16];
    // Pads to six columns, so 2 becomes five blanks and "2", the same form as the integers in the
    // line type table.
    std::snprintf(text, sizeof text, "%6d", value);
    return std::string(text);
  };
  dxf.Group(0, "TABLE");
  dxf.Group(2, "LAYER");
  dxf.Group(70, integer(static_cast<int>(layers.size())));
  for (const DxfStyle::Layer& layer : layers) {
    dxf.Group(0, "LAYER");
    dxf.Group(2, layer.Name);
    dxf.Group(70, "     0");
    dxf.Group(62, integer(layer.Colour));
    dxf.Group(6, "CONTINUOUS");
  }
  dxf.Group(0, "ENDTAB");
}

// Closes TABLES and leaves ENTITIES open until AddDxfTrailer ends it, so entity records belong
// between the two calls.
void BeginEntities(DxfWriter& dxf) {
  dxf.Group(0, "ENDSEC");
  dxf.Group(0, "SECTION");
  dxf.Group(2, "ENTITIES");
}

void AddDxfTrailer(DxfWriter& dxf) {
  dxf.Group(0, "ENDSEC");
  dxf.Group(0, "EOF");
}

void AddPoint(DxfWriter& dxf, std::u16string_view x, std::u16string_view y,
              std::u16string_view z) {
  dxf.Point(x, y, z);
}

void AddLine(DxfWriter& dxf, FramePart part, const DxfValue& start_x, const DxfValue& start_y,
             const DxfValue& start_z, const DxfValue& end_x, const DxfValue& end_y,
             const DxfValue& end_z) {
  dxf.Group(0, "LINE");
  // The attributes are whole groups with their own codes and line breaks, so they go in as they
  // are, between the entity's name and its coordinates.
  dxf.AppendBytes(dxf.Style().FrameAttributes(part));
  dxf.ValueGroup(10, start_x);
  dxf.ValueGroup(20, start_y);
  dxf.ValueGroup(30, start_z);
  dxf.ValueGroup(11, end_x);
  dxf.ValueGroup(21, end_y);
  dxf.ValueGroup(31, end_z);
}

void AddCircle(DxfWriter& dxf, FramePart part, const DxfValue& radius) {
  dxf.Group(0, "CIRCLE");
  dxf.AppendBytes(dxf.Style().FrameAttributes(part));
  dxf.Group(10, "0.0");
  dxf.Group(20, "0.0");
  dxf.Group(30, "0.0");
  dxf.ValueGroup(40, radius);
}

}  // namespace pelmora
