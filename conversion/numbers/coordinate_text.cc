#include "conversion/numbers/coordinate_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "conversion/numbers/format_number.h"

namespace pelmora {
namespace {

// 10^0 to 10^18.
constexpr std::array<std::uint64_t, 19> kTens = [] {
  std::array<std::uint64_t, 19> tens{1};
  for (std::size_t i = 1; i < tens.size(); ++i) tens[i] = tens[i - 1] * 10;
  return tens;
}();

// The long way: the flipped text of a field `text` whose parts lie where `parts` says.
std::size_t WriteFlippedField(const char* text, std::size_t length,
                              const ShortestTextParts& parts, char* out) {
  char16_t wide[kMaxCoordinateText];
  char16_t flipped[kMaxFormattedLength];
  const std::size_t flipped_length =
      FormatFlippedText(WidenField(text, length, parts, wide), flipped);
  for (std::size_t i = 0; i < flipped_length; ++i) out[i] = static_cast<char>(flipped[i]);
  return flipped_length;
}

// The flipped text of a finite float or double straight from its shortest digits; 0 (no text is
// empty) where the digits do not give it by themselves (see NegatedDecimalForm).
template <class Float>
std::size_t FlippedFromDigits(Float value, char* out) {
  if (value == 0) return 0;
  const ShortestDecimal decimal = ShortestDecimalOf(value);
  if (decimal.exact_digits_differ) return 0;
  // The field's significant digits and the power of ten after them, as reading finds them: an
  // integer's text keeps its trailing zeros, any other text has none.
  const int significant =
      decimal.written_as_integer ? decimal.count + decimal.exponent : decimal.count;
  const int power = decimal.written_as_integer ? 0 : decimal.exponent;
  const int exponent = significant + power;
  if (significant > 15 || power < -27 || power > 27 || exponent < -7 || exponent > 45) return 0;
  return LayOutDecimalAscii(!decimal.negative, decimal.digits, decimal.count, exponent, out);
}

// The same for an integer, whose text has all its digits significant and no power after them.
std::size_t FlippedFromDigits(std::int64_t value, char* out) {
  if (value == 0) return 0;
  std::uint64_t digits =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  int significant = 0;
  for (std::uint64_t rest = digits; rest != 0; rest /= 10) ++significant;
  if (significant > 15) return 0;
  int count = significant;
  while (digits % 10 == 0) {
    digits /= 10;
    --count;
  }
  return LayOutDecimalAscii(value > 0, digits, count, significant, out);
}

// The same for a scaled decimal, whose text has all the digits of its units significant and the
// power of ten of its decimals after them.
std::size_t FlippedFromDigits(ScaledDecimal value, char* out) {
  if (value.Units == 0) return 0;
  std::uint64_t digits = value.Units < 0 ? 0 - static_cast<std::uint64_t>(value.Units)
                                         : static_cast<std::uint64_t>(value.Units);
  int significant = 1;
  while (significant <= 15 && digits >= kTens[significant]) ++significant;
  const int exponent = significant - value.Decimals;
  if (significant > 15 || exponent < -7 || exponent > 45) return 0;
  int count = significant;
  while (digits % 10 == 0) {
    digits /= 10;
    --count;
  }
  return LayOutDecimalAscii(value.Units > 0, digits, count, exponent, out);
}

// "00", "01", ... "99": a scaled decimal's digits are written two at a time, as a cloud's
// coordinates are written millions of times.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` just before `end`, at least `at_least` of them (leading
// zeros made up), and returns where they begin.
char* WriteDigitsBefore(std::uint64_t value, char* end, int at_least) {
  char* const last = end;
  while (value >= 100) {
    const std::size_t pair = static_cast<std::size_t>(value % 100);
    value /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * pair, 2);
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  while (last - end < at_least) *--end = '0';
  return end;
}

template <class Value>
std::size_t WriteCoordinate(Value value, bool flip, char* out) {
  if (flip) {
    if (const std::size_t length = FlippedFromDigits(value, out); length != 0) return length;
  }
  ShortestTextParts parts;
  const std::size_t length = WriteFieldText(value, out, parts);
  if (!flip) return length;
  char text[kMaxCoordinateText];
  std::copy(out, out + length, text);
  return WriteFlippedField(text, length, parts, out);
}

}  // namespace

std::size_t WriteFieldText(float value, char* out, ShortestTextParts& parts) {
  return static_cast<std::size_t>(WriteShortest(out, value, parts) - out);
}

std::size_t WriteFieldText(double value, char* out, ShortestTextParts& parts) {
  return static_cast<std::size_t>(WriteShortest(out, value, parts) - out);
}

std::size_t WriteFieldText(std::int64_t value, char* out, ShortestTextParts& parts) {
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(out, out + kMaxCoordinateText, value).ptr - out);
  parts = ShortestTextParts();
  parts.integer_begin = value < 0 ? 1 : 0;
  parts.integer_end = parts.fraction_begin = parts.fraction_end = static_cast<int>(length);
  return length;
}

std::size_t WriteFieldText(ScaledDecimal value, char* out, ShortestTextParts& parts) {
  std::uint64_t magnitude = value.Units < 0 ? 0 - static_cast<std::uint64_t>(value.Units)
                                            : static_cast<std::uint64_t>(value.Units);
  // Made backwards before `end`, then moved out in one copy of a fixed size.
  char text[2 * kMaxCoordinateText];
  char* const end = text + kMaxCoordinateText;
  char* first = end;
  parts = ShortestTextParts();
  if (value.Decimals > 0) {
    const std::uint64_t unit = kTens[static_cast<std::size_t>(value.Decimals)];
    first = WriteDigitsBefore(magnitude % unit, end, value.Decimals);
    *--first = '.';
    magnitude /= unit;
  }
  first = WriteDigitsBefore(magnitude, first, 1);
  if (value.Units < 0) *--first = '-';
  std::memcpy(out, first, kMaxCoordinateText);
  const int length = static_cast<int>(end - first);
  parts.integer_begin = value.Units < 0 ? 1 : 0;
  parts.integer_end = value.Decimals > 0 ? length - value.Decimals - 1 : length;
  parts.fraction_begin = value.Decimals > 0 ? length - value.Decimals : length;
  parts.fraction_end = length;
  return static_cast<std::size_t>(length);
}

ScannedField WidenField(const char* text, std::size_t length, const ShortestTextParts& parts,
                        char16_t* wide) {
  // Only the text's own characters are read: reading past them, just written, would wait for
  // those stores to complete.
  for (std::size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  ScannedField field;
  field.text = std::u16string_view(wide, length);
  field.number.negative = parts.integer_begin != 0;
  field.number.integer_begin = wide + parts.integer_begin;
  field.number.integer_end = wide + parts.integer_end;
  field.number.fraction_begin = wide + parts.fraction_begin;
  field.number.fraction_end = wide + parts.fraction_end;
  field.number.exponent = parts.exponent;
  return field;
}

std::size_t WriteCoordinateText(float value, bool flip, char* out) {
  return WriteCoordinate(value, flip, out);
}

std::size_t WriteCoordinateText(double value, bool flip, char* out) {
  return WriteCoordinate(value, flip, out);
}

std::size_t WriteCoordinateText(std::int64_t value, bool flip, char* out) {
  return WriteCoordinate(value, flip, out);
}

std::size_t WriteCoordinateText(ScaledDecimal value, bool flip, char* out) {
  return WriteCoordinate(value, flip, out);
}

}  // namespace pelmora
