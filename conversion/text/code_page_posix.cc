#include "conversion/text/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <stdexcept>
#include <utility>

#include "conversion/text/ascii_widen.h"

namespace pelmora {
namespace {

// Invalid bytes become U+FFFD. ICU's own substitute for some tables is U+001A, which would
// read as a blank between fields.
void ReplaceWithReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*,
                                     int32_t, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone
  *error = U_ZERO_ERROR;
  static const UChar kReplacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
}

inline bool IsAscii(unsigned char byte) { return byte < 0x80; }

// Second bytes of the double-byte code pages (932, 936, 949, 950) that are ASCII all lie in
// 40 to 7E; the others (controls, blanks, digits, 7F) always stand for themselves.
inline bool CanBeTrailByte(unsigned char byte) { return byte >= 0x40 && byte < 0x7F; }

}  // namespace

struct CodePage::Converter {
  UConverter* handle = nullptr;
  ~Converter() {
    if (handle != nullptr) ucnv_close(handle);
  }
  // True while the converter holds the start of a multi-byte sequence from an earlier call.
  bool HasPendingBytes() const {
    UErrorCode error = U_ZERO_ERROR;
    return ucnv_toUCountPending(handle, &error) > 0;
  }
};

CodePage::CodePage(int code_page) : number_(code_page), converter_(new Converter) {
  const std::string name = "windows-" + std::to_string(code_page);
  UErrorCode error = U_ZERO_ERROR;
  converter_->handle = ucnv_open(name.c_str(), &error);
  if (U_FAILURE(error) || converter_->handle == nullptr) {
    throw std::invalid_argument("no converter for code page " + std::to_string(code_page));
  }
  error = U_ZERO_ERROR;
  ucnv_setSubstChars(converter_->handle, "?", 1, &error);
  error = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter_->handle, ReplaceWithReplacementCharacter, nullptr, nullptr,
                      nullptr, &error);
}

CodePage::~CodePage() = default;
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;

void CodePage::Decode(std::string_view bytes, bool last, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  // Every byte gives at most one UTF-16 unit in these code pages (an invalid one included),
  // plus what the converter held from the last call; should ICU want more, it gets more.
  std::size_t written = out.size();
  out.resize(written + bytes.size() + 4);
  bool pending = converter_->HasPendingBytes();
  for (;;) {
    const unsigned char* chunk_end;
    if (pending) {
      if (p == end && !last) break;
      if (p < end && IsAscii(*p) && !CanBeTrailByte(*p)) {
        // The lead byte held from before is cut short. Close it here rather than let ICU see
        // the ASCII byte: some of its tables map a few ASCII bytes elsewhere (Windows-932
        // swaps 1A, 1C and 7F), and an ASCII byte must read the same wherever a block ends.
        chunk_end = p;
      } else {
        chunk_end = p == end ? p : p + 1;  // the trail byte, or whatever ICU makes of it
      }
    } else {
      // ASCII is the same in every code page and never part of a sequence that begins here.
      const std::size_t widened = WidenAscii(p, end, out.data() + written);
      written += widened;
      p += widened;
      if (p == end) break;
      // A run of non-ASCII bytes: ICU pairs them, and may hold a lead byte at the end.
      chunk_end = p;
      while (chunk_end < end && !IsAscii(*chunk_end)) ++chunk_end;
    }
    const bool flush = (last && chunk_end == end) || (pending && chunk_end == p);
    Convert(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(chunk_end), flush, out,
            written);
    p = chunk_end;
    pending = !flush && converter_->HasPendingBytes();
    if (last && p == end && flush) break;
  }
  out.resize(written);
}

// Hands ICU the bytes [source, source_end), writing their text at out[written] on; `flush`
// ends any sequence they leave open.
void CodePage::Convert(const char* source, const char* source_end, bool flush, std::u16string& out,
                       std::size_t& written) {
  for (;;) {
    UChar* target = reinterpret_cast<UChar*>(out.data() + written);
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter_->handle, &target, reinterpret_cast<UChar*>(out.data() + out.size()),
                   &source, source_end, nullptr, flush, &error);
    written = static_cast<std::size_t>(reinterpret_cast<char16_t*>(target) - out.data());
    if (error != U_BUFFER_OVERFLOW_ERROR) break;
    out.resize(out.size() * 2 + 16);
  }
}

void CodePage::Encode(std::u16string_view text, std::string& out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  out.reserve(out.size() + text.size());  // exact for ASCII, which is nearly every line
  while (p < end) {
    const char16_t* q = p;
    while (q < end && *q < 0x80) ++q;
    for (; p < q; ++p) out.push_back(static_cast<char>(*p));
    if (p == end) break;
    // A run of non-ASCII units, whole, so a surrogate pair is never cut.
    while (q < end && *q >= 0x80) ++q;
    const UChar* source = reinterpret_cast<const UChar*>(p);
    const UChar* const source_end = reinterpret_cast<const UChar*>(q);
    std::size_t room = static_cast<std::size_t>(q - p) *
                       static_cast<std::size_t>(ucnv_getMaxCharSize(converter_->handle));
    for (;;) {
      const std::size_t old_size = out.size();
      out.resize(old_size + room);
      char* target = out.data() + old_size;
      UErrorCode error = U_ZERO_ERROR;
      ucnv_fromUnicode(converter_->handle, &target, out.data() + out.size(), &source, source_end,
                       nullptr, true, &error);
      out.resize(static_cast<std::size_t>(target - out.data()));
      if (error != U_BUFFER_OVERFLOW_ERROR) break;
      room *= 2;
    }
    p = q;
  }
}

}  // namespace pelmora
