#include "conversion/flipped_field.h"

#include <cstdint>

namespace pelmora {
namespace {

// Powers of ten up to 10^27 are exact in the extended format.
constexpr std::int64_t kExactPower = 27;
constexpr int kMaxDigits = 15;

}  // namespace

// With k ≤ 15 significant digits and P = exponent − fraction digits, |P| ≤ 27: reading is
// the exact integer of the digits times (or divided by) an exact 10^|P|, rounded once. Writing
// scales by 10^(18−E) for an estimate E from k+P−2 to k+P (it may be one low, and a power of
// ten may round just below itself), exact too while −7 ≤ k+P ≤ 45. Two roundings then leave
// the scaled value within about 0.12 of the digits followed by zeros (within 1.1 above 10^18,
// where it is divided by ten again), so the 18 digits are the text's own and d16 is 0; a value
// just below a power of ten carries back to the same single digit 1.
bool NegatedDecimalForm(const ScannedNumber& number, DecimalForm& form) {
  int significant = 0;  // digits from the first that is not '0'
  int kept = 0;         // the significant digits up to the last that is not '0'
  auto take = [&](const char16_t* p, const char16_t* end) {
    for (; p != end; ++p) {
      if (significant == 0 && *p == u'0') continue;
      if (significant == kMaxDigits) return false;
      form.digits[significant++] = *p;
      if (*p != u'0') kept = significant;
    }
    return true;
  };
  if (!take(number.integer_begin, number.integer_end) ||
      !take(number.fraction_begin, number.fraction_end) || significant == 0) {
    return false;
  }
  const std::int64_t power = number.exponent - (number.fraction_end - number.fraction_begin);
  const std::int64_t exponent = significant + power;
  if (power < -kExactPower || power > kExactPower || exponent < -7 || exponent > 45) {
    return false;
  }
  form.negative = !number.negative;
  form.count = kept;
  form.exponent = static_cast<int>(exponent);
  return true;
}

std::size_t FormatFlippedField(const FieldReading& reading, char16_t* out) {
  DecimalForm form;
  if (reading.is_number && NegatedDecimalForm(reading.scanned, form)) {
    return LayOutDecimal(form, u'.', out);
  }
  return FormatNumberInto(-reading.value, u'.', out);
}

}  // namespace pelmora
