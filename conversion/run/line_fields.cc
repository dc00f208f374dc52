#include "conversion/run/line_fields.h"

#include "conversion/text/nonspacing_marks.h"

namespace pelmora {
namespace {

constexpr char16_t kComma = u',';
constexpr char16_t kQuote = u'"';

// U+0000 is never a blank: it ends the line instead.
inline bool IsBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }

inline bool IsLowSurrogate(char16_t c) { return (c & 0xFC00) == 0xDC00; }

// A cursor over one line that ends at its end or at its first U+0000.
class LineCursor {
 public:
  explicit LineCursor(std::u16string_view line) : s_(line.data()), end_(line.size()) {}

  bool AtEnd(std::size_t p) const { return p >= end_ || s_[p] == u'\0'; }
  char16_t At(std::size_t p) const { return s_[p]; }

  // One character on: one code unit, one more if that reached a low surrogate (a surrogate
  // pair is one character), then every non-spacing mark after it. At the end it stays put.
  std::size_t Step(std::size_t p) const {
    if (AtEnd(p)) return p;
    ++p;
    if (p < end_ && IsLowSurrogate(s_[p])) ++p;
    while (p < end_ && IsNonSpacingMark(s_[p])) ++p;
    return p;
  }

  // Copies the unquoted field from p to the first blank, comma or end, and returns where it
  // ended. Stepping there passes only over low surrogates and marks, none of which ends a
  // field, so looking at every code unit finds the same place.
  std::size_t CopyUnquotedField(std::size_t p, char16_t* out, std::size_t& written) const {
    while (p < end_) {
      const char16_t c = s_[p];
      if (c <= 0x0020 || c == kComma) break;  // U+0000 included: the line ends there
      out[written++] = c;
      ++p;
    }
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

int CutPlainFields(std::u16string_view line, std::u16string_view* fields, int wanted) {
  const char16_t* p = line.data();
  const char16_t* const end = p + line.size();
  int found = 0;
  while (found < wanted) {
    while (p != end && IsBlank(*p)) ++p;
    if (p == end || *p == u'\0') return found;
    const char16_t* const begin = p;
    for (; p != end && *p > 0x0020; ++p) {
      if (*p >= 0x0300 || *p == kComma || *p == kQuote) return -1;
    }
    fields[found++] = std::u16string_view(begin, static_cast<std::size_t>(p - begin));
  }
  return found;
}

void FieldList::AssignCommaText(std::u16string_view line) {
  // Every field unit comes from a unit of its own in the line, so the fields fit in the
  // line's length: they are written straight into the kept buffer, then it is cut to size.
  ends_.clear();
  text_.resize(line.size());
  char16_t* const out = text_.data();
  std::size_t written = 0;
  const LineCursor cur(line);
  std::size_t p = cur.SkipBlanks(0);
  while (!cur.AtEnd(p)) {
    if (cur.At(p) == kQuote) {
      // Quoted: up to the first quote not doubled, or to the end if none closes it.
      ++p;
      for (;;) {
        while (!cur.AtEnd(p) && cur.At(p) != kQuote) out[written++] = cur.At(p++);
        if (cur.AtEnd(p)) break;
        if (!cur.AtEnd(p + 1) && cur.At(p + 1) == kQuote) {
          out[written++] = kQuote;
          p += 2;
          continue;
        }
        ++p;  // right after the closing quote, not a step: a mark there starts a field
        break;
      }
    } else {
      p = cur.CopyUnquotedField(p, out, written);
    }
    ends_.push_back(written);
    p = cur.SkipBlanks(p);
    if (cur.AtEnd(p) || cur.At(p) != kComma) continue;
    // A comma: one that is the line's last character leaves an empty field after it.
    const std::size_t after = cur.Step(p);
    if (cur.AtEnd(after)) ends_.push_back(written);
    p = cur.SkipBlanks(after);
  }
  text_.resize(written);
}

std::u16string_view FieldList::operator[](std::size_t i) const {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::u16string_view(text_).substr(begin, ends_[i] - begin);
}

}  // namespace pelmora
