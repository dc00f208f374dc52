// Multiplying or dividing by a power of ten in extended arithmetic, the one way both number
// reading and number writing do it: up to three factors from fixed tables, in a fixed order,
// each operation rounded to nearest, ties to even. The tables come from tools/gen_power_of_ten.py.
#pragma once

#include "conversion/numbers/extended.h"

namespace pelmora {

// Entry i is the extended number nearest to 10^i, 10^(32*i) and 10^(512*i) respectively.
// Entry 0 of each is 1 and is never used by the scaling. Exact up to 10^27.
extern const Extended kPowerOfTenOnes[32];
extern const Extended kPowerOfTenThirtyTwos[16];
extern const Extended kPowerOfTenFiveTwelves[10];

// The smallest |power| at which a division gives +0 without computing.
inline constexpr int kPowerOfTenZeroLimit = 5120;

// value × 10^power (power > 0) or value / 10^power (power < 0), for value >= 0. With
// n = |power|: first 10^(n mod 32), then 10^(32 × ((n div 32) mod 16)) when that is not 1,
// then 10^(512 × (n div 512)); every operation rounded to extended. A division with
// n >= 5120 gives +0. A multiplication that overflows gives +infinity, and an infinite
// value stays infinite, so the caller checks once at the end.
inline Extended ScaleByPowerOfTen(Extended value, int power) {
  if (power == 0) return value;
  if (power > 0) {
    if (power >= kPowerOfTenZeroLimit) {
      // Beyond every caller's range; still overflows as the three factors would.
      return value * kPowerOfTenFiveTwelves[9] * kPowerOfTenFiveTwelves[9];
    }
    // Multiplying or dividing by 1 is exact, so a factor of 1 is left out.
    if (const int ones = power & 31) value *= kPowerOfTenOnes[ones];
    if (const int k = (power >> 5) & 15) value *= kPowerOfTenThirtyTwos[k];
    if (const int m = power >> 9) value *= kPowerOfTenFiveTwelves[m];
    return value;
  }
  const int n = -power;
  if (n >= kPowerOfTenZeroLimit) return 0.0L;
  if (const int ones = n & 31) value /= kPowerOfTenOnes[ones];
  if (const int k = (n >> 5) & 15) value /= kPowerOfTenThirtyTwos[k];
  if (const int m = n >> 9) value /= kPowerOfTenFiveTwelves[m];
  return value;
}

}  // namespace pelmora
