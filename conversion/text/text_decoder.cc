#include "conversion/text/text_decoder.h"

#include <cstring>

#include "conversion/text/ascii_widen.h"

namespace pelmora {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// True when `bytes` could still grow into `mark`.
bool BeginsMark(std::string_view bytes, std::string_view mark) {
  return bytes.size() < mark.size() && mark.substr(0, bytes.size()) == bytes;
}

void AppendCodePoint(std::uint32_t c, char16_t*& out) {
  if (c < 0x10000) {
    *out++ = static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

TextDecoder::TextDecoder(int legacy_code_page) : legacy_(legacy_code_page) {}

bool TextDecoder::Fail() {
  failed_ = true;
  return false;
}

bool TextDecoder::Decode(std::string_view bytes, bool last, std::u16string& out) {
  if (failed_) return false;
  if (encoding_ == kUnknown && !RecogniseMark(bytes, last, out)) return !failed_;
  switch (encoding_) {
    case kUtf8:
      return DecodeUtf8(bytes, last, out);
    case kUtf16Le:
    case kUtf16Be:
      return DecodeUtf16(bytes, last, out);
    case kLegacy:
      legacy_.Decode(bytes, last, out);
      return true;
    case kUnknown:
      break;
  }
  return true;
}

// Decides the encoding from the first bytes, holding them while they could still begin a
// mark. Drops the mark from `bytes`; returns false while undecided.
bool TextDecoder::RecogniseMark(std::string_view& bytes, bool last, std::u16string& out) {
  const std::size_t held = held_.size();
  held_.append(bytes.substr(0, 3 - held));
  const std::string_view start = held_;
  std::size_t mark = 0;
  if (StartsWith(start, kUtf8Mark)) {
    encoding_ = kUtf8;
    mark = kUtf8Mark.size();
  } else if (StartsWith(start, kUtf16LeMark)) {
    encoding_ = kUtf16Le;
    mark = kUtf16LeMark.size();
  } else if (StartsWith(start, kUtf16BeMark)) {
    encoding_ = kUtf16Be;
    mark = kUtf16BeMark.size();
  } else if (!last && (BeginsMark(start, kUtf8Mark) || BeginsMark(start, kUtf16LeMark) ||
                       BeginsMark(start, kUtf16BeMark))) {
    bytes = {};
    return false;  // too few bytes to tell yet; all of them are held
  } else {
    encoding_ = kLegacy;
  }
  if (mark >= held) {
    bytes.remove_prefix(mark - held);  // the mark's bytes that came in this call
  } else {
    // Bytes held from earlier calls that began no mark after all: legacy text, and first.
    legacy_.Decode(std::string_view(held_).substr(0, held), last && bytes.empty(), out);
  }
  held_.clear();
  return true;
}

bool TextDecoder::DecodeUtf8(std::string_view bytes, bool last, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  const std::size_t old_size = out.size();
  out.resize(old_size + bytes.size() + 1);  // never more units than bytes, plus one pair half
  char16_t* w = out.data() + old_size;
  bool ok = true;
  while (p < end) {
    if (continuations_ == 0) {
      const std::size_t ascii = WidenAscii(p, end, w);
      p += ascii;
      w += ascii;
      if (p == end) break;
      const unsigned char lead = *p++;
      low_ = 0x80;
      high_ = 0xBF;
      if (lead >= 0xC2 && lead <= 0xDF) {
        continuations_ = 1;
        code_point_ = lead & 0x1F;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations_ = 2;
        code_point_ = lead & 0x0F;
        if (lead == 0xE0) low_ = 0xA0;   // no overlong forms
        if (lead == 0xED) high_ = 0x9F;  // no surrogates
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations_ = 3;
        code_point_ = lead & 0x07;
        if (lead == 0xF0) low_ = 0x90;
        if (lead == 0xF4) high_ = 0x8F;  // nothing beyond U+10FFFF
      } else {
        ok = false;
        break;
      }
      continue;
    }
    const unsigned char next = *p++;
    if (next < low_ || next > high_) {
      ok = false;
      break;
    }
    code_point_ = (code_point_ << 6) | (next & 0x3F);
    low_ = 0x80;
    high_ = 0xBF;
    if (--continuations_ == 0) AppendCodePoint(code_point_, w);
  }
  if (ok && last && continuations_ != 0) ok = false;  // a character cut by the end
  out.resize(static_cast<std::size_t>(w - out.data()));
  return ok ? true : Fail();
}

bool TextDecoder::DecodeUtf16(std::string_view bytes, bool last, std::u16string& out) {
  utf16_bytes_ += bytes.size();
  if (last && utf16_bytes_ == 1) return Fail();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  const bool little = encoding_ == kUtf16Le;
  auto unit = [little](unsigned first, unsigned second) {
    return static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
  };
  if (odd_byte_ >= 0 && p < end) {
    out.push_back(unit(static_cast<unsigned>(odd_byte_), *p++));
    odd_byte_ = -1;
  }
  const std::size_t pairs = static_cast<std::size_t>(end - p) / 2;
  const std::size_t old_size = out.size();
  out.resize(old_size + pairs);
  char16_t* w = out.data() + old_size;
  if (pairs == 0) {
    // Nothing to copy, and an empty block may have no bytes at all to point to.
  } else if (little) {
    std::memcpy(w, p, pairs * 2);  // this machine is little-endian too
  } else {
    for (std::size_t i = 0; i < pairs; ++i) w[i] = unit(p[2 * i], p[2 * i + 1]);
  }
  p += pairs * 2;
  if (p < end) odd_byte_ = *p;
  if (last) odd_byte_ = -1;  // an odd last byte is ignored
  return true;
}

}  // namespace pelmora
