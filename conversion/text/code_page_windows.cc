#include "conversion/text/code_page.h"

#include <windows.h>

#include <stdexcept>

#include "conversion/text/ascii_widen.h"

namespace pelmora {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

inline bool IsAscii(unsigned char byte) { return byte < 0x80; }

// Second bytes of the double-byte code pages (932, 936, 949, 950) that are ASCII all lie in
// 40 to 7E; the others (controls, blanks, digits, 7F) always stand for themselves.
inline bool CanBeTrailByte(unsigned char byte) { return byte >= 0x40 && byte < 0x7F; }

}  // namespace

// The code page's lead bytes and the bytes that may follow one, and a lead byte held from the
// last call, still waiting for its second byte. Windows converts whole characters only, so the
// stream is cut into characters here.
struct CodePage::Converter {
  bool lead[256] = {};
  bool trail[256] = {};
  int pending = -1;
};

namespace {

// The second bytes of the double-byte code pages: 40 to 7E, and these above 7F.
struct TrailRange {
  int code_page;
  unsigned char first;
  unsigned char last;
};
constexpr TrailRange kHighTrailBytes[] = {
    {932, 0x80, 0xFC}, {936, 0x80, 0xFE}, {949, 0x81, 0xFE}, {950, 0xA1, 0xFE}};

}  // namespace

CodePage::CodePage(int code_page) : number_(code_page), converter_(new Converter) {
  CPINFO info;
  if (code_page == CP_UTF8 || !::IsValidCodePage(static_cast<UINT>(code_page)) ||
      !::GetCPInfo(static_cast<UINT>(code_page), &info)) {
    throw std::invalid_argument("no converter for code page " + std::to_string(code_page));
  }
  for (int range = 0; range + 1 < MAX_LEADBYTES && info.LeadByte[range] != 0; range += 2) {
    for (int byte = info.LeadByte[range]; byte <= info.LeadByte[range + 1]; ++byte) {
      converter_->lead[byte] = true;
    }
  }
  for (const TrailRange& range : kHighTrailBytes) {
    if (range.code_page != code_page) continue;
    for (int byte = 0x40; byte < 0x7F; ++byte) converter_->trail[byte] = true;
    for (int byte = range.first; byte <= range.last; ++byte) converter_->trail[byte] = true;
  }
}

CodePage::~CodePage() = default;
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;

namespace {

// Writes the text of one character's one or two bytes at out[written] on, U+FFFD for bytes that
// are no character of the code page. False when they were refused.
bool DecodeCharacter(int code_page, const char* source, int size, std::u16string& out,
                     std::size_t& written) {
  wchar_t text[2];
  const int length = ::MultiByteToWideChar(static_cast<UINT>(code_page), MB_ERR_INVALID_CHARS,
                                           source, size, text, 2);
  if (length <= 0) {
    out[written++] = kReplacement;
    return false;
  }
  for (int i = 0; i < length; ++i) out[written++] = static_cast<char16_t>(text[i]);
  return true;
}

}  // namespace

void CodePage::Decode(std::string_view bytes, bool last, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  // Every byte gives at most two UTF-16 units, and a held lead byte one.
  std::size_t written = out.size();
  out.resize(written + 2 * bytes.size() + 1);
  int& pending = converter_->pending;
  while (p < end) {
    if (pending >= 0) {
      const char pair[2] = {static_cast<char>(pending), static_cast<char>(*p)};
      pending = -1;
      if (IsAscii(*p) && !CanBeTrailByte(*p)) {
        // The lead byte is cut short; the ASCII byte reads as itself, wherever a block ends.
        out[written++] = kReplacement;
        continue;
      }
      // A refused pair is one unknown character when its second byte may follow a lead byte;
      // otherwise that byte begins a character of its own.
      if (DecodeCharacter(number_, pair, 2, out, written) || converter_->trail[*p]) ++p;
      continue;
    }
    const std::size_t widened = WidenAscii(p, end, out.data() + written);
    written += widened;
    p += widened;
    if (p == end) break;
    if (converter_->lead[*p]) {
      pending = *p++;
      continue;
    }
    const char single = static_cast<char>(*p++);
    DecodeCharacter(number_, &single, 1, out, written);
  }
  if (last && pending >= 0) {
    out[written++] = kReplacement;  // a lead byte with nothing after it
    pending = -1;
  }
  out.resize(written);
}

namespace {

bool IsSurrogatePair(const char16_t* p, const char16_t* end) {
  return end - p >= 2 && p[0] >= 0xD800 && p[0] <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF;
}

}  // namespace

void CodePage::Encode(std::u16string_view text, std::string& out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  out.reserve(out.size() + text.size());  // exact for ASCII, which is nearly every line
  while (p < end) {
    const char16_t* q = p;
    while (q < end && *q < 0x80) ++q;
    for (; p < q; ++p) out.push_back(static_cast<char>(*p));
    if (p == end) break;
    // A character beyond the first 65536 (a surrogate pair) is in none of the legacy code
    // pages: one "?" for it, as ICU writes, where some versions of Windows write one for each
    // half.
    if (IsSurrogatePair(p, end)) {
      out.push_back('?');
      p += 2;
      continue;
    }
    // A run of other non-ASCII units. No best fit: what the code page lacks becomes "?", never a
    // look-alike.
    while (q < end && *q >= 0x80 && !IsSurrogatePair(q, end)) ++q;
    const auto* source = reinterpret_cast<const wchar_t*>(p);
    const int count = static_cast<int>(q - p);
    const UINT code_page = static_cast<UINT>(number_);
    const int size = ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, source, count,
                                           nullptr, 0, "?", nullptr);
    const std::size_t old_size = out.size();
    out.resize(old_size + static_cast<std::size_t>(size));
    ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, source, count, out.data() + old_size,
                          size, "?", nullptr);
    p = q;
  }
}

}  // namespace pelmora
