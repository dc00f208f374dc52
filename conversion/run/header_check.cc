/*
 * Decides whether a text opens as an ASCII PLY file. Only the line's A to Z are folded, so the
 * text sought must already be lower case.
 */
#include "conversion/run/header_check.h"

namespace pelmora {
namespace {

char16_t LowerAsciiLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

bool LowerCasedEquals(std::u16string_view line, std::u16string_view lower_text) {
  if (line.size() != lower_text.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (LowerAsciiLetter(line[i]) != lower_text[i]) return false;
  }
  return true;
}

}  // namespace

bool LowerCasedContains(std::u16string_view line, std::u16string_view lower_needle) {
  // Otherwise the unsigned subtraction would wrap, and substr would throw once start passed the
  // line's end.
  if (lower_needle.size() > line.size()) return false;
  const std::size_t last = line.size() - lower_needle.size();
  for (std::size_t start = 0; start <= last; ++start) {
    if (LowerCasedEquals(line.substr(start, lower_needle.size()), lower_needle)) return true;
  }
  return false;
}

bool PlyHeaderAccepted(const std::u16string (&first_lines)[kHeaderLineCount]) {
  // The first line must match whole, so "ply " is refused; the others may hold more. Indexes 3, 4,
  // 5 and 7 are not examined.
  return LowerCasedEquals(first_lines[0], u"ply") &&
         LowerCasedContains(first_lines[1], u"format ascii") &&
         LowerCasedContains(first_lines[2], u"element vertex") &&
         LowerCasedContains(first_lines[6], u"end_header");
}

}  // namespace pelmora
