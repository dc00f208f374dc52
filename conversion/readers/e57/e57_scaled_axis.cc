#include "conversion/readers/e57/e57_scaled_axis.h"

#include <cstring>
#include <iterator>
#include <limits>

#include "conversion/numbers/shortest_float.h"

namespace pelmora {
namespace {

// The doubles nearest 10^0 to 10^-18: a scale equal to one of them is that power of ten.
constexpr double kPowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                   1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                   1e-14, 1e-15, 1e-16, 1e-17, 1e-18};
// The offset in units of the scale is counted up to 10^37: 128 bits hold that with room for
// any 64-bit raw value.
constexpr E57Int128 kMaxUnits = E57Int128{1000000000000000000} * 10000000000000000000u;

}  // namespace

E57ScaledAxis::E57ScaledAxis(double scale, double offset, std::int64_t minimum,
                             std::int64_t maximum)
    : scale_(scale), offset_(offset) {
  int decimals = -1;
  for (int d = 0; d < static_cast<int>(std::size(kPowersOfTen)); ++d) {
    if (scale == kPowersOfTen[d]) decimals = d;
  }
  if (decimals < 0) return;
  E57Int128 units = 0;
  if (offset != 0) {
    // The offset as the decimal its writer wrote: the shortest that reads back to it.
    const ShortestDecimal decimal = ShortestDecimalOf(offset);
    const int unit_exponent = decimal.exponent + decimals;
    if (unit_exponent < 0) return;
    units = decimal.digits;
    for (int i = 0; i < unit_exponent; ++i) {
      if (units > kMaxUnits / 10) return;
      units *= 10;
    }
    if (decimal.negative) units = -units;
  }
  exact_ = true;
  decimals_ = decimals;
  offset_units_ = units;
  constexpr E57Int128 kLowest = std::numeric_limits<std::int64_t>::min();
  constexpr E57Int128 kHighest = std::numeric_limits<std::int64_t>::max();
  fits_ = units + minimum >= kLowest && units + maximum <= kHighest;
}

std::size_t E57ScaledAxis::WriteExact(std::int64_t raw, char* out) const {
  const E57Int128 value = offset_units_ + raw;
  E57Uint128 magnitude =
      value < 0 ? -static_cast<E57Uint128>(value) : static_cast<E57Uint128>(value);
  char digits[kMaxExactText];
  char* const end = digits + sizeof digits;
  char* first = end;
  do {
    *--first = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  while (end - first <= decimals_) *--first = '0';
  char* at = out;
  if (value < 0) *at++ = '-';
  const std::size_t whole =
      static_cast<std::size_t>(end - first) - static_cast<std::size_t>(decimals_);
  std::memcpy(at, first, whole);
  at += whole;
  if (decimals_ > 0) {
    *at++ = '.';
    std::memcpy(at, first + whole, static_cast<std::size_t>(decimals_));
    at += decimals_;
  }
  return static_cast<std::size_t>(at - out);
}

}  // namespace pelmora
