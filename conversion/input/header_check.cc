/*
 * One set of tests per line, HeaderLineRefuses, serves both a reader that judges lines as they
 * arrive and PlyHeaderAccepted, which stops at the first refusal, so the two cannot disagree.
 */
#include "conversion/input/header_check.h"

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
  if (lower_needle.size() > line.size()) return false;
  // The size check above keeps this from wrapping below zero; equal lengths give 0, so exactly one
  // start is tried.
  const std::size_t last = line.size() - lower_needle.size();
  for (std::size_t start = 0; start <= last; ++start) {
    if (LowerCasedEquals(line.substr(start, lower_needle.size()), lower_needle)) return true;
  }
  return false;
}

bool PlyHeaderAccepted(const std::u16string (&first_lines)[kHeaderLineCount]) {
  for (std::size_t i = 0; i < kHeaderLineCount; ++i) {
    if (HeaderLineRefuses(i, first_lines[i])) return false;
  }
  return true;
}

bool HeaderLineRefuses(std::size_t index, std::u16string_view line) {
  switch (index) {
    case 0:
      // The whole line must match, so "ply " with a trailing blank is refused, while the later
      // tests allow other text around theirs.
      return !LowerCasedEquals(line, u"ply");
    case 1:
      return !LowerCasedContains(line, u"format ascii");
    case 2:
      return !LowerCasedContains(line, u"element vertex");
    case 6:
      return !LowerCasedContains(line, u"end_header");
    default:
      return false;
  }
}

}  // namespace pelmora
