/*
 * Converts text between UTF-16 and UTF-8, one whole code point at a time. ToUtf8 joins surrogate
 * pairs and hands each code point to AppendUtf8; FromUtf8 takes code points from NextUtf8Character
 * and splits those above U+FFFF into pairs. No state is kept between calls: the decoder's position
 * lives in the caller's `at`.
 */
#include "conversion/messages/utf.h"

namespace pelmora {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsTrail(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Does not check `c`: a surrogate would come out as three ill-formed bytes, so ToUtf8 replaces
// lone ones first.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char32_t NextUtf8Character(std::string_view text, std::size_t& at) {
  // Unsigned, because a negative char would pass the ASCII test below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  // How many trail bytes the lead byte asks for, and the range its first one must lie in: the
  // narrower ranges leave out overlong forms, surrogates and what lies past U+10FFFF.
  int trails;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trails = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trails = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trails = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kIllFormedUtf8;  // a trail byte on its own, C0, C1, F5 to FF
  }
  // Keeps the lead's payload bits: 5, 4 or 3 for 1, 2 or 3 trails. E2 82 AC gives 2, then 0x82,
  // then 0x20AC.
  char32_t c = lead & (0x3F >> trails);
  for (int i = 0; i < trails; ++i) {
    if (at == text.size()) return kIllFormedUtf8;
    const unsigned char next = byte(at);
    // The offending byte is not consumed, so the next call reads it as a lead: E3 41 gives one
    // ill-formed result, then 'A'.
    if (i == 0 ? (next < low || next > high) : !IsTrail(next)) return kIllFormedUtf8;
    c = (c << 6) | (next & 0x3F);
    ++at;
  }
  return c;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      const bool pair = c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                        text[i + 1] <= 0xDFFF;
      if (pair) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; `++i` consumes the second unit.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else {
        c = kReplacement;
      }
    }
    AppendUtf8(c, out);
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  // Enough for any input, as no sequence yields more units than it has bytes.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextUtf8Character(text, at);
    // Tested first, since kIllFormedUtf8 would otherwise reach the pair branch.
    if (c == kIllFormedUtf8) {
      out.push_back(kReplacement);
    } else if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

}  // namespace pelmora
