// Writing a DXF release 12 document as a stream: each group is encoded as it is made and the
// bytes go to a sink in large blocks, so a cloud of millions of points needs bounded memory.
// Every line ends with CR LF; group codes are right-aligned in three characters.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/dxf/dxf_style.h"
#include "conversion/files/byte_sink.h"
#include "conversion/numbers/extended.h"
#include "conversion/text/code_page.h"

namespace pelmora {

// A value line: a fixed text such as "0.0", or a number written in the general format with
// the full stop, as every number in a DXF file is.
class DxfValue {
 public:
  DxfValue(const char* fixed_text) : fixed_(fixed_text) {}  // NOLINT: a literal reads best
  DxfValue(Extended number) : number_(number) {}            // NOLINT: doubles widen exactly

  void AppendTo(std::string& out) const;

 private:
  const char* fixed_ = nullptr;
  Extended number_ = 0;
};

class DxfWriter {
 public:
  // The bytes gather in blocks of this size before they are handed on.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  // Text that is not ASCII is encoded in `code_page`; entities look as `style` says, which
  // must outlive the writer. Without a sink the bytes stay in the writer until taken with
  // TakeBytes().
  DxfWriter(int code_page, const DxfStyle& style, ByteSink* sink = nullptr);
  ~DxfWriter();
  DxfWriter(const DxfWriter&) = delete;
  DxfWriter& operator=(const DxfWriter&) = delete;

  void Group(int code, std::string_view ascii_value);
  void TextGroup(int code, std::u16string_view text_value);  // encoded in the code page
  void ValueGroup(int code, const DxfValue& value);

  // A POINT of the style with these coordinate texts, encoded as TextGroup would.
  void Point(std::u16string_view x, std::u16string_view y, std::u16string_view z);
  // The same for texts known to be ASCII, each of at most kMaxAsciiPointText characters.
  static constexpr std::size_t kMaxAsciiPointText = 64;
  void AsciiPoint(std::string_view x, std::string_view y, std::string_view z);

  // Bytes already made by another writer (a block of records made on another thread). A large
  // block goes straight to the sink after what was gathered before it, without a copy.
  void AppendBytes(std::string_view bytes);

  // Exchanges the bytes gathered so far with `bytes`: a worker writes into a block's own
  // buffer, whose room is kept from block to block.
  void SwapBytes(std::string& bytes) { buffer_.swap(bytes); }

  // Hands everything gathered so far to the sink.
  void Flush();

  std::string TakeBytes();
  const std::string& Bytes() const { return buffer_; }

  const DxfStyle& Style() const { return *style_; }
  int CodePageNumber() const { return code_page_number_; }

 private:
  void AppendCode(int code);
  void AppendText(std::u16string_view text);  // encoded in the code page
  void EndLine() { buffer_.append("\r\n", 2); }
  void SpillIfFull() {
    if (sink_ != nullptr && buffer_.size() >= kBlockSize) Flush();
  }

  int code_page_number_;
  const DxfStyle* style_;
  ByteSink* sink_;
  std::string buffer_;
  std::unique_ptr<CodePage> code_page_;  // made on the first text that is not ASCII
};

// The fixed frame of the document, in the order a run adds it; the header holds the style's
// variables.
void AddDxfHeader(DxfWriter& dxf);
void AddLineTypeTable(DxfWriter& dxf);
// The style's LAYER table, after the line types; nothing when the style has no layers.
void AddLayerTable(DxfWriter& dxf);
void BeginEntities(DxfWriter& dxf);
void AddDxfTrailer(DxfWriter& dxf);

// The entity records, with the style's attributes. The texts of a POINT are written as they
// stand; a frame part's line or circle (about the origin) has the attributes of that part.
void AddPoint(DxfWriter& dxf, std::u16string_view x, std::u16string_view y,
              std::u16string_view z);
void AddLine(DxfWriter& dxf, FramePart part, const DxfValue& start_x, const DxfValue& start_y,
             const DxfValue& start_z, const DxfValue& end_x, const DxfValue& end_y,
             const DxfValue& end_z);
void AddCircle(DxfWriter& dxf, FramePart part, const DxfValue& radius);

}  // namespace pelmora
