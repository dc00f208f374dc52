/*
 * Matches a word against the decimal grammar in one left-to-right pass, or against the names of
 * non-finite values, without computing a number. The digit parts are views into the caller's text
 * and must not outlive it; a leading sign is not recorded.
 */
#include "conversion/numbers/number_word.h"

namespace pelmora {
namespace {

// Beyond any exponent a line of digits can make up for: a line holds far fewer digits.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 40;

// A character below '0' wraps to a large unsigned value, so one comparison covers both ends.
bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool LowerEquals(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool ScanDecimalWord(std::string_view t, DecimalWord& word) {
  word = DecimalWord();
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t integer_start = i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  word.integer = t.substr(integer_start, i - integer_start);
  if (i < t.size() && t[i] == '.') {
    const std::size_t fraction_start = ++i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    word.fraction = t.substr(fraction_start, i - fraction_start);
  }
  if (word.integer.empty() && word.fraction.empty()) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
      // Past the cap digits are still consumed but no longer counted, so a long exponent stays
      // valid and the value stays below 10 × 2^40.
      if (word.exponent < kExponentCap) word.exponent = word.exponent * 10 + (t[i] - '0');
    }
    if (i == exponent_start) return false;
    if (negative) word.exponent = -word.exponent;
  }
  // Leftover characters fail the word, though the parts found so far stay set.
  return i == t.size();
}

bool IsNotFiniteWord(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  return LowerEquals(t, "nan") || LowerEquals(t, "inf") || LowerEquals(t, "infinity");
}

}  // namespace pelmora
