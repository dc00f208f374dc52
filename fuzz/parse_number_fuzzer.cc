// Number reading with either decimal separator: the same value for the same text whichever
// separator it uses, whatever flags the caller has raised, and the correctly rounded value
// where the reading promises it (up to nineteen significant digits, powers of ten up to 27); the
// plain one-pass scan and the nearest double of a short number agree with it.
#include <locale.h>
#include <stdlib.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conversion/numbers/parse_number.h"
#include "fuzz/fuzz_input.h"

namespace {

using pelmora::Extended;

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

void Check(bool holds) {
  if (!holds) std::abort();
}

// The scanned number written out plainly with a full stop, for strtold.
std::string PlainText(const pelmora::ScannedNumber& number) {
  std::string text = number.negative ? "-0" : "0";  // so that "." alone reads as zero
  for (const char16_t* p = number.integer_begin; p < number.integer_end; ++p) text += char(*p);
  text += '.';
  for (const char16_t* p = number.fraction_begin; p < number.fraction_end; ++p) text += char(*p);
  return text + "e" + std::to_string(number.exponent);
}

// Significant digits and the power of ten of the last one, when the reading must be exact.
bool PromisedExact(const pelmora::ScannedNumber& number) {
  std::string digits;
  for (const char16_t* p = number.integer_begin; p < number.integer_end; ++p) digits += char(*p);
  for (const char16_t* p = number.fraction_begin; p < number.fraction_end; ++p) digits += char(*p);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return true;  // zero
  const long long power =
      static_cast<long long>(number.exponent) - (number.fraction_end - number.fraction_begin);
  return digits.size() - first <= 19 && power >= -27 && power <= 27;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t choice = pelmora::fuzz::TakeByte(data, size);
  const std::u16string text = pelmora::fuzz::FuzzText(data, size);
  const Extended default_value = choice & 1 ? -0.0L : 50.0L;

  std::feclearexcept(FE_ALL_EXCEPT);
  const Extended with_stop = pelmora::ParseNumber(text, default_value, {u'.'});
  Check(std::fetestexcept(FE_ALL_EXCEPT) == 0);

  // The same text with its full stops and commas swapped, read with a comma, and the caller's
  // flags raised: the same bits, and the flags as they were.
  std::u16string swapped = text;
  for (char16_t& unit : swapped) {
    if (unit == u'.') {
      unit = u',';
    } else if (unit == u',') {
      unit = u'.';
    }
  }
  const int kRaised[] = {FE_INVALID | FE_DIVBYZERO, FE_INEXACT | FE_OVERFLOW, FE_OVERFLOW,
                         FE_UNDERFLOW};
  const int raised = kRaised[(choice >> 1) & 3];
  std::feraiseexcept(raised);
  const Extended with_comma = pelmora::ParseNumber(swapped, default_value, {u','});
  Check(std::fetestexcept(FE_ALL_EXCEPT) == raised);
  std::feclearexcept(FE_ALL_EXCEPT);
  Check(SameBits(with_stop, with_comma));

  pelmora::ScannedNumber number;
  const bool scanned = pelmora::ScanNumber(text, u'.', number);
  // The one-pass scan of the plainest texts finds what the scan finds, and the same nearest
  // double, which is the stored reading's or next to it.
  pelmora::ScannedNumber plain;
  double plain_nearest = 0;
  bool plain_has_nearest = false;
  if (pelmora::ScanPlainNumber(text, plain, plain_nearest, plain_has_nearest)) {
    Check(scanned && plain.negative == number.negative && plain.exponent == number.exponent &&
          plain.integer_begin == number.integer_begin && plain.integer_end == number.integer_end &&
          plain.fraction_begin == number.fraction_begin &&
          plain.fraction_end == number.fraction_end);
    double nearest = 0;
    Check(pelmora::NearestDoubleOfShortNumber(number, nearest) == plain_has_nearest);
    Check(!plain_has_nearest || std::memcmp(&nearest, &plain_nearest, sizeof nearest) == 0);
  }
  if (!scanned) {
    Check(SameBits(with_stop, default_value));
    return 0;
  }
  Check(SameBits(pelmora::NumberValue(number, default_value), with_stop));
  if (double nearest = 0; pelmora::NearestDoubleOfShortNumber(number, nearest)) {
    const double stored = static_cast<double>(with_stop);
    Check(stored == nearest || stored == std::nextafter(nearest, HUGE_VAL) ||
          stored == std::nextafter(nearest, -HUGE_VAL));
  }
  if (PromisedExact(number)) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    const Extended expected = strtold_l(PlainText(number).c_str(), nullptr, c_locale);
    Check(SameBits(with_stop, expected));
  }
  return 0;
}
