#include "conversion/numbers/flipped_field.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pelmora {
namespace {

// Powers of ten up to 10^27 are exact in the extended format.
constexpr std::int64_t kExactPower = 27;
constexpr int kMaxDigits = 15;

// The flipped text of a plain field (a sign at most, digits and a full stop) that is already
// written as the general format writes it, its sign toggled: a "-" at most, a first digit that
// is not '0' or else "0." with at most three zeros before the first that is not, a fraction
// without a trailing zero and up to 15 significant digits, so that NegatedDecimalForm takes
// exactly its digits and LayOutDecimal lays them out in fixed notation just so. 0 for any
// other field.
std::size_t FlipWrittenPlainText(const FieldReading& reading, char16_t* out) {
  const std::u16string_view text = reading.plain_text;
  const ScannedNumber& number = reading.scanned;
  if (text.empty() || text.front() == u'+') return 0;
  const std::ptrdiff_t integer_digits = number.integer_end - number.integer_begin;
  const std::ptrdiff_t fraction_digits = number.fraction_end - number.fraction_begin;
  const bool has_stop = number.fraction_begin != number.integer_end;
  if (integer_digits == 0 || (has_stop && fraction_digits == 0)) return 0;  // ".5", "5."
  if (fraction_digits > 0 && number.fraction_end[-1] == u'0') return 0;
  std::ptrdiff_t significant = integer_digits + fraction_digits;
  if (*number.integer_begin == u'0') {
    if (integer_digits != 1) return 0;  // "01"
    std::ptrdiff_t zeros = 0;
    while (zeros < fraction_digits && number.fraction_begin[zeros] == u'0') ++zeros;
    if (zeros == fraction_digits || zeros > 3) return 0;  // zero, or written with an exponent
    significant = fraction_digits - zeros;
  }
  if (significant > kMaxDigits) return 0;
  if (number.negative) {
    std::memcpy(out, text.data() + 1, (text.size() - 1) * sizeof(char16_t));
    return text.size() - 1;
  }
  out[0] = u'-';
  std::memcpy(out + 1, text.data(), text.size() * sizeof(char16_t));
  return text.size() + 1;
}

}  // namespace

// With k ≤ 15 significant digits and P = exponent − fraction digits, |P| ≤ 27: reading is
// the exact integer of the digits times (or divided by) an exact 10^|P|, rounded once. Writing
// scales by 10^(18−E) for an estimate E from k+P−2 to k+P (it may be one low, and a power of
// ten may round just below itself), exact too while −7 ≤ k+P ≤ 45. Two roundings then leave
// the scaled value within about 0.12 of the digits followed by zeros (within 1.1 above 10^18,
// where it is divided by ten again), so the 18 digits are the text's own and d16 is 0; a value
// just below a power of ten carries back to the same single digit 1.
bool NegatedDecimalForm(const ScannedNumber& number, DecimalForm& form) {
  // The significant digits run from the first that is not '0', in the integer digits or else
  // in the fraction digits, to the end of the fraction digits.
  const char16_t* integer = number.integer_begin;
  while (integer != number.integer_end && *integer == u'0') ++integer;
  const char16_t* fraction = number.fraction_begin;
  if (integer == number.integer_end) {
    while (fraction != number.fraction_end && *fraction == u'0') ++fraction;
  }
  const std::ptrdiff_t integer_digits = number.integer_end - integer;
  const std::ptrdiff_t fraction_digits = number.fraction_end - fraction;
  const std::ptrdiff_t significant = integer_digits + fraction_digits;
  if (significant == 0 || significant > kMaxDigits) return false;
  const std::int64_t power = number.exponent - (number.fraction_end - number.fraction_begin);
  const std::int64_t exponent = significant + power;
  if (power < -kExactPower || power > kExactPower || exponent < -7 || exponent > 45) {
    return false;
  }
  std::memcpy(form.digits, integer, integer_digits * sizeof(char16_t));
  std::memcpy(form.digits + integer_digits, fraction, fraction_digits * sizeof(char16_t));
  int count = static_cast<int>(significant);
  while (form.digits[count - 1] == u'0') --count;  // the first digit is not '0'
  form.negative = !number.negative;
  form.count = count;
  form.exponent = static_cast<int>(exponent);
  return true;
}

std::size_t FormatFlippedField(const FieldReading& reading, char16_t* out) {
  if (const std::size_t length = FlipWrittenPlainText(reading, out); length != 0) return length;
  DecimalForm form;
  if (reading.is_number && NegatedDecimalForm(reading.scanned, form)) {
    return LayOutDecimal(form, u'.', out);
  }
  return FormatNumberInto(-reading.Value(), u'.', out);
}

std::size_t FormatFlippedText(const ScannedField& field, char16_t* out) {
  DecimalForm form;
  if (NegatedDecimalForm(field.number, form)) return LayOutDecimal(form, u'.', out);
  return FormatNumberInto(-NumberValueSettingFlags(field.number, 0), u'.', out);
}

}  // namespace pelmora
