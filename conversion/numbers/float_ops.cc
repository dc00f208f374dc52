/*
 * Zero divisors and truncation are tested beforehand; other faults are found by comparing the
 * result with its operands, so an infinity or NaN that came in passes through and a new one
 * throws.
 */
#include "conversion/numbers/float_ops.h"

#include <cmath>

#include "conversion/messages/errors.h"

namespace pelmora {

double StoreAsDouble(Extended value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored) && !std::isinf(value)) throw EOverflow();
  return stored;
}

Extended Divide(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  const Extended quotient = a / b;
  if (std::isnan(quotient) && !std::isnan(a) && !std::isnan(b)) throw EInvalidOp();
  if (std::isinf(quotient) && !std::isinf(a)) throw EOverflow();
  return quotient;
}

std::int64_t TruncToInt64(Extended value) {
  // Both bounds are exact in the 64-bit significand.
  constexpr Extended kBelowMin = -9223372036854775809.0L;  // -2^63 - 1
  constexpr Extended kAboveMax = 9223372036854775808.0L;   // 2^63
  // Negated so that NaN, which fails both comparisons, is refused before a cast that is undefined
  // outside the range.
  if (!(value > kBelowMin && value < kAboveMax)) throw EInvalidOp();
  return static_cast<std::int64_t>(value);
}

}  // namespace pelmora
