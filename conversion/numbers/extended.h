// The 80-bit extended format that every number of a conversion is computed in.
// On x86-64 GCC `long double` is the x87 format: a 64-bit significand with an explicit
// integer bit and a 15-bit exponent; every operation rounds to nearest, ties to even.
#pragma once

#include <limits>

namespace pelmora {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Pelmora needs the x87 80-bit extended format for long double");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::min_exponent == -16381,
              "Pelmora needs the x87 80-bit extended format for long double");
static_assert(std::numeric_limits<Extended>::has_denorm == std::denorm_present);
static_assert(std::numeric_limits<double>::is_iec559);

}  // namespace pelmora
