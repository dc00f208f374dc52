#include "conversion/run/line_fields.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>

#include "conversion/text/nonspacing_marks.h"

namespace pelmora {
namespace {

constexpr char16_t kComma = u',';
constexpr char16_t kQuote = u'"';

// U+0000 is never a blank: it ends the line instead.
inline bool IsBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }

inline bool IsLowSurrogate(char16_t c) { return (c & 0xFC00) == 0xDC00; }

// The units CutPlainFields looks at in one step (SSE2, which every x86-64 processor has).
constexpr std::ptrdiff_t kUnitsAtOnce = 8;

// For eight units, two bits each (as _mm_movemask_epi8 gives them): those that end a field
// (U+0000 to U+0020), and those a plain line may not hold (U+0300 and above, comma, quote).
struct UnitMasks {
  unsigned stops;
  unsigned refused;
};

inline UnitMasks ClassifyUnits(const char16_t* units) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i zero = _mm_setzero_si128();
  // Saturating subtraction leaves 0 exactly for the units up to the amount subtracted.
  const __m128i stops = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x0020)), zero);
  const __m128i below_marks = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x02FF)), zero);
  const __m128i refused = _mm_or_si128(
      _mm_andnot_si128(below_marks, _mm_set1_epi16(-1)),
      _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(kComma)),
                   _mm_cmpeq_epi16(v, _mm_set1_epi16(kQuote))));
  return {static_cast<unsigned>(_mm_movemask_epi8(stops)),
          static_cast<unsigned>(_mm_movemask_epi8(refused))};
}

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
  const char16_t* const begin = line.data();
  const char16_t* p = begin;
  const char16_t* const end = p + line.size();
  int found = 0;
  while (found < wanted) {
    while (p != end && IsBlank(*p)) ++p;
    if (p == end || *p == u'\0') return found;
    const char16_t* const field = p;
    if (end - begin >= kUnitsAtOnce) {
      // Eight units at a time, the last eight of the line where fewer are left: a field is
      // seldom longer, so its end is found without a branch per unit.
      for (;;) {
        const bool near_end = end - p < kUnitsAtOnce;
        const char16_t* const from = near_end ? end - kUnitsAtOnce : p;
        const int skipped = static_cast<int>(p - from);
        const UnitMasks masks = ClassifyUnits(from);
        // Bit 2i stands for unit i of the eight; units before p are shifted out.
        const unsigned stops = (masks.stops >> (2 * skipped)) |
                               (near_end ? 1u << (2 * (end - p)) : 0u);
        const unsigned refused = masks.refused >> (2 * skipped);
        if (stops != 0) {
          const int length = std::countr_zero(stops) / 2;
          if ((refused & ((1u << (2 * length)) - 1)) != 0) return -1;
          p += length;
          break;
        }
        if (refused != 0) return -1;
        p += kUnitsAtOnce;
      }
    } else {
      for (; p != end && *p > 0x0020; ++p) {
        if (*p >= 0x0300 || *p == kComma || *p == kQuote) return -1;
      }
    }
    fields[found++] = std::u16string_view(field, static_cast<std::size_t>(p - field));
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
