#include "conversion/numbers/parse_number.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "conversion/numbers/fp_flags.h"
#include "conversion/numbers/power_of_ten.h"

namespace pelmora {
namespace {

// Exponent digits are taken until their value reaches this; so |exponent| < 5000.
constexpr int kExponentStop = 500;
// Decimal digits that always fit a 64-bit integer, and so an extended number, exactly.
constexpr int kExactDigits = 19;

// Reads a text in one left-to-right pass; the text ends at `end` or at its first U+0000.
class Scanner {
 public:
  Scanner(const char16_t* begin, const char16_t* end) : p_(begin), end_(end) {}

  // False when the text is not a number: no digit and no separator, or something other
  // than blanks after the number (a second separator, a letter, a blank before the
  // exponent, an exponent digit left untaken).
  bool Scan(char16_t separator, ScannedNumber& number) {
    SkipBlanks();
    if (Peek() == u'+' || Peek() == u'-') number.negative = (Next() == u'-');
    number.integer_begin = p_;
    SkipDigits();
    number.integer_end = number.fraction_begin = number.fraction_end = p_;
    const bool has_separator = Peek() == separator;
    if (has_separator) {
      number.fraction_begin = ++p_;
      SkipDigits();
      number.fraction_end = p_;
    }
    if (number.integer_begin == number.integer_end && !has_separator) return false;
    if (Peek() == u'e' || Peek() == u'E') {
      ++p_;
      bool negative_exponent = false;
      if (Peek() == u'+' || Peek() == u'-') negative_exponent = (Next() == u'-');
      int value = 0;
      while (value < kExponentStop && IsDigit(Peek())) value = value * 10 + (Next() - u'0');
      number.exponent = negative_exponent ? -value : value;
    }
    SkipBlanks();
    return Peek() == u'\0';
  }

 private:
  static bool IsDigit(char16_t c) { return static_cast<unsigned>(c - u'0') < 10; }
  char16_t Peek() const { return p_ != end_ ? *p_ : u'\0'; }
  char16_t Next() { return *p_++; }
  void SkipBlanks() {
    while (Peek() == u' ') ++p_;
  }
  void SkipDigits() {
    while (IsDigit(Peek())) ++p_;
  }

  const char16_t* p_;
  const char16_t* end_;
};

// D × 10 + digit for every digit in order, each operation rounded to extended. While the
// significant digits number at most nineteen every step is exact, so they are gathered in
// an integer; leading zeros leave D at +0 and count for nothing.
class DigitAccumulator {
 public:
  void Add(const char16_t* p, const char16_t* end) {
    for (; p != end && significant_ < kExactDigits; ++p) {
      exact_ = exact_ * 10 + static_cast<unsigned>(*p - u'0');
      significant_ += exact_ != 0;
    }
    if (p == end) return;
    if (!wide_) {
      wide_ = true;
      value_ = static_cast<Extended>(exact_);
    }
    for (; p != end; ++p) {
      value_ = value_ * 10;
      value_ = value_ + static_cast<int>(*p - u'0');
    }
  }
  Extended Value() const { return wide_ ? value_ : static_cast<Extended>(exact_); }

 private:
  std::uint64_t exact_ = 0;
  int significant_ = 0;
  bool wide_ = false;
  Extended value_ = 0;
};

inline bool IsDecimalDigit(char16_t c) { return static_cast<unsigned>(c - u'0') < 10; }

// The powers of ten that are exact doubles, and the integers that are.
constexpr int kMaxExactTen = 22;
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;

// digits × 10^power, both exact doubles, in one double operation rounded to nearest: SSE2's,
// never x87's extended.
inline double NearestDouble(std::uint64_t digits, int power, bool negative) {
  static constexpr double kExactTens[kMaxExactTen + 1] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double exact = static_cast<double>(digits);
  const double value = power < 0 ? exact / kExactTens[-power] : exact * kExactTens[power];
  return negative ? -value : value;
}

}  // namespace

bool ScanNumber(std::u16string_view text, char16_t decimal_separator, ScannedNumber& number) {
  number = ScannedNumber();
  Scanner scanner(text.data(), text.data() + text.size());
  return scanner.Scan(decimal_separator, number);
}

Extended ParseNumber(std::u16string_view text, Extended default_value,
                     const TFormatSettings& settings) {
  ScannedNumber number;
  if (!ScanNumber(text, settings.DecimalSeparator, number)) return default_value;
  return NumberValue(number, default_value);
}

Extended NumberValue(const ScannedNumber& number, Extended default_value) {
  FpFlagsGuard guard;
  Extended value = NumberValueSettingFlags(number, default_value);
  FpFlagsGuard::Pin(value);
  return value;
}

Extended NumberValueSettingFlags(const ScannedNumber& number, Extended default_value) {
  DigitAccumulator digits;
  digits.Add(number.integer_begin, number.integer_end);
  digits.Add(number.fraction_begin, number.fraction_end);
  Extended value = digits.Value();
  // Overflow is the only fault possible here, and an infinity stays infinite through the
  // scaling below, except that a division by 10^5120 or more would hide it as +0.
  if (std::isinf(value)) return default_value;

  const std::int64_t power =
      number.exponent - static_cast<std::int64_t>(number.fraction_end - number.fraction_begin);
  value = ScaleByPowerOfTen(
      value, power <= -kPowerOfTenZeroLimit ? -kPowerOfTenZeroLimit : static_cast<int>(power));
  if (std::isinf(value)) return default_value;
  if (number.negative) value = -value;
  return value;
}

bool NearestDoubleOfShortNumber(const ScannedNumber& number, double& nearest) {
  const std::ptrdiff_t fraction_digits = number.fraction_end - number.fraction_begin;
  if ((number.integer_end - number.integer_begin) + fraction_digits > kExactDigits) return false;
  const std::int64_t power = number.exponent - static_cast<std::int64_t>(fraction_digits);
  if (power < -kMaxExactTen || power > kMaxExactTen) return false;
  std::uint64_t digits = 0;
  for (const char16_t* p = number.integer_begin; p != number.integer_end; ++p) {
    digits = digits * 10 + static_cast<unsigned>(*p - u'0');
  }
  for (const char16_t* p = number.fraction_begin; p != number.fraction_end; ++p) {
    digits = digits * 10 + static_cast<unsigned>(*p - u'0');
  }
  if (digits > kMaxExactInteger) return false;
  nearest = NearestDouble(digits, static_cast<int>(power), number.negative);
  return true;
}

bool ScanPlainNumber(std::u16string_view text, ScannedNumber& number, double& nearest,
                     bool& has_nearest) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  number = ScannedNumber();
  if (p != end && (*p == u'-' || *p == u'+')) number.negative = *p++ == u'-';
  std::uint64_t digits = 0;  // wraps beyond 19 digits, where it is not used
  number.integer_begin = p;
  for (; p != end && IsDecimalDigit(*p); ++p) digits = digits * 10 + static_cast<unsigned>(*p - u'0');
  number.integer_end = number.fraction_begin = number.fraction_end = p;
  const bool has_stop = p != end && *p == u'.';
  if (has_stop) {
    number.fraction_begin = ++p;
    for (; p != end && IsDecimalDigit(*p); ++p) {
      digits = digits * 10 + static_cast<unsigned>(*p - u'0');
    }
    number.fraction_end = p;
  }
  if (p != end || (number.integer_begin == number.integer_end && !has_stop)) return false;
  const std::ptrdiff_t fraction_digits = number.fraction_end - number.fraction_begin;
  has_nearest = (number.integer_end - number.integer_begin) + fraction_digits <= kExactDigits &&
                fraction_digits <= kMaxExactTen && digits <= kMaxExactInteger;
  if (has_nearest) {
    nearest = NearestDouble(digits, -static_cast<int>(fraction_digits), number.negative);
  }
  return true;
}

}  // namespace pelmora
