#include "conversion/readers/las/las_coordinate.h"

#include <array>
#include <cstring>
#include <iterator>

#include "conversion/numbers/shortest_float.h"

namespace pelmora {
namespace {

// The doubles nearest 10^0 to 10^-18: a scale equal to one of them is that power of ten.
constexpr double kPowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                   1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                   1e-14, 1e-15, 1e-16, 1e-17, 1e-18};
// The offset in units of the scale, its shortest digits times 10^(its exponent + decimals), is
// counted up to 10^37: 128 bits hold that with room for any X.
constexpr LasInt128 kMaxUnits = LasInt128{1000000000000000000} * 10000000000000000000u;

// 10^0 to 10^18.
constexpr std::array<std::uint64_t, 19> kTensBelow19 = [] {
  std::array<std::uint64_t, 19> tens{1};
  for (std::size_t i = 1; i < tens.size(); ++i) tens[i] = tens[i - 1] * 10;
  return tens;
}();

// "00", "01", ... "99": digits are written two at a time, as a point's coordinates are written
// millions of times.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` just before `end` and returns where they begin.
char* WriteDigitsBefore(std::uint64_t value, char* end) {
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
  return end;
}

// Writes `magnitude` before `end` with `decimals` decimals (and a point before them), in
// unsigned integers of the width it needs; returns where the text begins.
template <class Unsigned>
char* WriteFixedBefore(Unsigned magnitude, int decimals, char* end) {
  char* first = end;
  if (decimals > 0) {
    const std::uint64_t unit = kTensBelow19[static_cast<std::size_t>(decimals)];
    first = WriteDigitsBefore(static_cast<std::uint64_t>(magnitude % unit), end);
    while (end - first < decimals) *--first = '0';
    *--first = '.';
    magnitude /= unit;
  }
  if constexpr (sizeof(Unsigned) > sizeof(std::uint64_t)) {
    if (magnitude > UINT64_MAX) {
      // Past 64 bits: the last 19 digits, then those before them.
      const std::uint64_t unit = kTensBelow19[18] * 10;
      char* const low_end = first;
      first = WriteDigitsBefore(static_cast<std::uint64_t>(magnitude % unit), first);
      while (low_end - first < 19) *--first = '0';
      magnitude /= unit;
    }
  }
  return WriteDigitsBefore(static_cast<std::uint64_t>(magnitude), first);
}

}  // namespace

LasAxis::LasAxis(double scale, double offset) : scale_(scale), offset_(offset) {
  int decimals = -1;
  for (int d = 0; d < static_cast<int>(std::size(kPowersOfTen)); ++d) {
    if (scale == kPowersOfTen[d]) decimals = d;
  }
  if (decimals < 0) return;
  LasInt128 units = 0;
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
}

std::size_t LasAxis::WriteExact(std::int32_t x, char* out) const {
  const LasInt128 value = offset_units_ + x;
  const LasUint128 magnitude =
      value < 0 ? -static_cast<LasUint128>(value) : static_cast<LasUint128>(value);
  // The text is made backwards before `end`, then copied out in one move of a fixed size.
  char text[2 * kMaxExactText];
  char* const end = text + kMaxExactText;
  char* first = magnitude <= UINT64_MAX
                    ? WriteFixedBefore(static_cast<std::uint64_t>(magnitude), decimals_, end)
                    : WriteFixedBefore(magnitude, decimals_, end);
  if (value < 0) *--first = '-';
  std::memcpy(out, first, kMaxExactText);
  return static_cast<std::size_t>(end - first);
}

}  // namespace pelmora
