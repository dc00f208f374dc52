// Writing an 80-bit extended number in the general format: at most 15 significant digits,
// fixed notation for magnitudes from 0.0001 up to below 1E15, scientific notation otherwise.
// Never fails: "0" for zeros and subnormals, "INF" and "-INF" for infinities, "NAN" for
// not-a-number.
#pragma once

#include <cstddef>
#include <string>

#include "conversion/numbers/extended.h"
#include "conversion/numbers/format_settings.h"

namespace pelmora {

inline constexpr std::size_t kMaxFormattedLength = 23;

// Writes the text into `out` (room for kMaxFormattedLength code units, no terminator) and
// returns its length. Allocates nothing. The caller's x87 status flags are left as they were.
std::size_t FormatNumberInto(Extended value, char16_t decimal_separator, char16_t* out);

// A finite number that is not zero, as ±0.d1d2…dk × 10^exponent: 1 to 15 digits, the first
// and the last not '0'.
struct DecimalForm {
  bool negative = false;
  char16_t digits[15];
  int count = 0;
  int exponent = 0;
};

// The text of a decimal form: fixed notation for exponents from -3 to 15, scientific
// otherwise; the last step of FormatNumberInto. Returns the length written into `out`.
std::size_t LayOutDecimal(const DecimalForm& form, char16_t decimal_separator, char16_t* out);

// LayOutDecimal with the full stop, in ASCII, of the form ±0.d1…dk × 10^exponent whose digits
// are those of `digits` (`count` of them, 1 to 15, the last not 0).
std::size_t LayOutDecimalAscii(bool negative, std::uint64_t digits, int count, int exponent,
                               char* out);

// Example: FormatNumber(-0.125L, {u','}) == u"-0,125".
std::u16string FormatNumber(Extended value, const TFormatSettings& settings);

}  // namespace pelmora
