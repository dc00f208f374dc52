#include "conversion/line_fields.h"

#include <unicode/uchar.h>

namespace pelmora {
namespace {

constexpr char16_t kComma = u',';
constexpr char16_t kQuote = u'"';

// U+0000 is never a blank: it ends the line instead.
inline bool IsBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }

inline bool IsLowSurrogate(char16_t c) { return (c & 0xFC00) == 0xDC00; }

// Below U+0300 there is no non-spacing mark, so ASCII never asks ICU. A surrogate code unit
// on its own has its own category, never Mn.
inline bool IsNonSpacingMark(char16_t c) {
  return c >= 0x0300 && u_charType(c) == U_NON_SPACING_MARK;
}

// A cursor over one line that ends at its end or at its first U+0000.
class LineCursor {
 public:
  explicit LineCursor(std::u16string_view line)
      : s_(line.data()), end_(line.size()) {}

  bool AtEnd(std::size_t p) const { return p >= end_ || s_[p] == u'\0'; }
  char16_t At(std::size_t p) const { return s_[p]; }
  const char16_t* Data(std::size_t p) const { return s_ + p; }

  // One character on: one code unit, one more if that reached a low surrogate (a surrogate
  // pair is one character), then every non-spacing mark after it. At the end it stays put.
  std::size_t Step(std::size_t p) const {
    if (AtEnd(p)) return p;
    ++p;
    if (p < end_ && IsLowSurrogate(s_[p])) ++p;
    while (p < end_ && IsNonSpacingMark(s_[p])) ++p;
    return p;
  }

  std::size_t SkipBlanks(std::size_t p) const {
    while (!AtEnd(p) && IsBlank(s_[p])) p = Step(p);
    return p;
  }

 private:
  const char16_t* s_;
  std::size_t end_;
};

}  // namespace

void FieldList::AssignCommaText(std::u16string_view line) {
  text_.clear();
  ends_.clear();
  const LineCursor cur(line);
  std::size_t p = cur.SkipBlanks(0);
  while (!cur.AtEnd(p)) {
    if (cur.At(p) == kQuote) {
      // Quoted: up to the first quote not doubled, or to the end if none closes it.
      std::size_t q = p + 1;
      for (;;) {
        std::size_t r = q;
        while (!cur.AtEnd(r) && cur.At(r) != kQuote) ++r;
        text_.append(cur.Data(q), r - q);
        if (cur.AtEnd(r)) {
          p = r;
          break;
        }
        if (!cur.AtEnd(r + 1) && cur.At(r + 1) == kQuote) {
          text_.push_back(kQuote);
          q = r + 2;
          continue;
        }
        p = r + 1;  // right after the closing quote, not a step: a mark there starts a field
        break;
      }
    } else {
      const std::size_t start = p;
      while (!cur.AtEnd(p) && !IsBlank(cur.At(p)) && cur.At(p) != kComma) p = cur.Step(p);
      text_.append(cur.Data(start), p - start);
    }
    ends_.push_back(text_.size());
    p = cur.SkipBlanks(p);
    if (cur.AtEnd(p) || cur.At(p) != kComma) continue;
    // A comma: one that is the line's last character leaves an empty field after it.
    const std::size_t after = cur.Step(p);
    if (cur.AtEnd(after)) ends_.push_back(text_.size());
    p = cur.SkipBlanks(after);
  }
}

std::u16string_view FieldList::operator[](std::size_t i) const {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::u16string_view(text_).substr(begin, ends_[i] - begin);
}

}  // namespace pelmora
