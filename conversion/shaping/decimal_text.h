// Exact decimal arithmetic on coordinate texts, as the readers hand them ("500123.456", "-0",
// "1.5e3", digits without end): comparing a text with a bound, subtracting a local origin and
// moving the decimal point by a power of ten, never through a binary value.
//
// How a result is written: in fixed notation, never with an exponent; with the decimals its
// operands had (a difference keeps the larger count of its two operands' decimals, trailing
// zeros included: "1.50" - "1" is "0.50"; a scale by 10^k takes k decimals away or adds -k:
// "1.5" x 1000 is "1500", "12.5" x 0.001 is "0.0125"); one "0" before the point at most, no
// "+". A difference that is zero is written without a sign ("0", "0.000"); a scale keeps the
// sign as written, since it only moves the point ("-0" x 1000 is "-0"). An exponent in the
// input counts as its shift of the point: "1.5e3" has no decimals, "15e-3" three.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::shaping {

// A decimal as ±(digits) × 10^exponent, the exponent that of the last digit. The digits may
// begin with zeros and may be empty (a zero). A view: it points into the text it was read from.
struct DecimalView {
  bool negative = false;
  std::string_view head;  // the digits before the text's point
  std::string_view tail;  // and after it
  std::int64_t exponent = 0;
};

// Whether `text` is a decimal word as the text readers accept it ([+-] digits [. digits]
// [e [+-] digits], or with the digits only after the point); sets `decimal` when it is.
bool ReadDecimal(std::string_view text, DecimalView& decimal);

// A decimal that holds its own digits, for bounds and origins read once from the options.
class Decimal {
 public:
  Decimal() = default;
  // Example: Decimal::FromText("-1.25") is -125 × 10^-2. False when `text` is no decimal.
  static bool FromText(std::string_view text, Decimal& decimal);
  Decimal(const Decimal& other) { *this = other; }
  Decimal& operator=(const Decimal& other);

  const DecimalView& View() const { return view_; }
  std::string Text() const;  // its fixed-notation text, as the results are written

 private:
  std::string digits_;
  DecimalView view_;
};

// -1, 0 or 1 as a < b, a == b, a > b, as the numbers they write; "-0" equals "0".
int CompareDecimals(const DecimalView& a, const DecimalView& b);

// Whether the decimal is zero, or negative and not zero.
bool IsZero(const DecimalView& decimal);
inline bool IsBelowZero(const DecimalView& d) { return d.negative && !IsZero(d); }

// The decimals of its fixed-notation text: 0 for an exponent of 0 or more.
std::int64_t DecimalsOf(const DecimalView& decimal);

// The most digits a result may have: ample for every value of the 80-bit range (about 10^±4932)
// with its digits. A longer result is refused.
inline constexpr std::int64_t kMaxResultDigits = 20'000;

// Writes a - b into `out` (replacing what was there) as described above. False, leaving `out`
// empty, when the result would have more than kMaxResultDigits digits.
bool SubtractDecimals(const DecimalView& a, const DecimalView& b, std::string& out);

// Writes decimal × 10^power into `out`. False, leaving `out` empty, for more than
// kMaxResultDigits digits.
bool ScaleDecimal(const DecimalView& decimal, std::int64_t power, std::string& out);

}  // namespace pelmora::shaping
