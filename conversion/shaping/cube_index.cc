#include "conversion/shaping/cube_index.h"

namespace pelmora::shaping {
namespace {

constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

}  // namespace

bool CellSizeOf(const DecimalView& edge, CellSize& cell) {
  if (edge.negative || IsZero(edge)) return false;
  const std::string_view parts[2] = {edge.head, edge.tail};
  std::uint64_t units = 0;
  std::int64_t exponent = edge.exponent;
  // Trailing zeros go into the exponent, so that "0.50" has the one digit 5.
  std::int64_t zeros = 0;
  bool started = false;
  for (const std::string_view part : parts) {
    for (const char c : part) {
      if (c == '0' && !started) continue;
      started = true;
      if (c == '0') {
        ++zeros;
        continue;
      }
      for (; zeros >= 0; --zeros) {
        if (units >= kTenTo18 / 10) return false;
        units = units * 10 + (zeros == 0 ? static_cast<std::uint64_t>(c - '0') : 0);
      }
      zeros = 0;
    }
  }
  exponent += zeros;
  cell = {units, exponent};
  return true;
}

bool CubeIndexOf(const DecimalView& coordinate, const CellSize& cell, std::int64_t& index) {
  // floor(a / (C × 10^e)) = floor(floor(a × 10^-e) / C) for a whole C > 0: the integer part of
  // the shifted coordinate, divided digit by digit; a fraction only matters below zero.
  const std::int64_t shifted_exponent = coordinate.exponent - cell.Exponent;
  const std::size_t count = coordinate.head.size() + coordinate.tail.size();
  auto digit = [&](std::size_t i) {
    const char c = i < coordinate.head.size() ? coordinate.head[i]
                                              : coordinate.tail[i - coordinate.head.size()];
    return static_cast<std::uint64_t>(c - '0');
  };
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(kMaxCubeIndex);
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
  bool fraction = false;
  auto take = [&](std::uint64_t d) {
    const std::uint64_t part = remainder * 10 + d;  // < 10 × C <= 10^19
    quotient = quotient * 10 + part / cell.Units;
    remainder = part % cell.Units;
    return quotient <= kLimit;
  };
  if (shifted_exponent <= 0 && count <= 18) {
    // The common case: the shifted coordinate's integer part has at most 18 digits, and one
    // division gives what the digit-by-digit one gives.
    std::uint64_t whole = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t power = shifted_exponent + static_cast<std::int64_t>(count - 1 - i);
      if (power < 0) {
        fraction = fraction || digit(i) != 0;
      } else {
        whole = whole * 10 + digit(i);
      }
    }
    quotient = whole / cell.Units;
    remainder = whole % cell.Units;
    if (quotient > kLimit) return false;
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t power = shifted_exponent + static_cast<std::int64_t>(count - 1 - i);
      if (power < 0) {
        fraction = fraction || digit(i) != 0;
        continue;
      }
      if (!take(digit(i))) return false;
    }
  }
  // Zeros the exponent adds; each one past the first significant digit grows the quotient.
  for (std::int64_t z = 0; z < shifted_exponent; ++z) {
    if (quotient == 0 && remainder == 0) break;  // zero stays zero
    if (!take(0)) return false;
  }
  if (coordinate.negative) {
    const std::uint64_t up = quotient + ((remainder != 0 || fraction) ? 1 : 0);
    if (up > kLimit) return false;
    index = -static_cast<std::int64_t>(up);
  } else {
    index = static_cast<std::int64_t>(quotient);
  }
  return true;
}

}  // namespace pelmora::shaping
