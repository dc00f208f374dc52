// The checked operations through which a conversion meets its floating-point faults:
// storing an extended value as a double, division, and truncation to a 64-bit integer.
// Each checks explicitly and throws EOverflow, EZeroDivide or EInvalidOp.
#pragma once

#include <cstdint>

#include "conversion/numbers/extended.h"

namespace pelmora {

// Rounds to the nearest double. A magnitude above the largest double after rounding throws
// EOverflow; one below the smallest double becomes a subnormal double or zero silently.
// NaN and infinities pass through unchanged.
double StoreAsDouble(Extended value);

// a / b rounded to extended. b == 0: EZeroDivide, or EInvalidOp when a is 0 or NaN;
// a NaN result of non-NaN operands (inf / inf): EInvalidOp; a finite quotient too large
// for the extended range: EOverflow.
Extended Divide(Extended a, Extended b);

// Cuts toward zero. NaN, or a value whose truncation lies outside the signed 64-bit range:
// EInvalidOp.
std::int64_t TruncToInt64(Extended value);

}  // namespace pelmora
