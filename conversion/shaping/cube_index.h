// The cube of a thinning grid that a point lies in, computed exactly from its coordinate texts:
// floor(coordinate / CELL) as decimals, for a grid of cubes of edge CELL anchored at the origin
// of the file's coordinates, so that tiles of one survey thin alike.
#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/shaping/decimal_text.h"

namespace pelmora::shaping {

// Cube indices lie within ±kMaxCubeIndex: 47 bits and a sign, as the occupied cubes store them.
inline constexpr std::int64_t kMaxCubeIndex = (std::int64_t{1} << 47) - 1;

// A cell edge: Units × 10^Exponent, Units of at most 18 digits and not 0.
struct CellSize {
  std::uint64_t Units = 1;
  std::int64_t Exponent = 0;
};

// The cell of a decimal that is greater than 0 and has at most 18 significant digits; false
// for any other.
bool CellSizeOf(const DecimalView& edge, CellSize& cell);

// floor(coordinate / cell), exactly. False when it lies beyond ±kMaxCubeIndex.
bool CubeIndexOf(const DecimalView& coordinate, const CellSize& cell, std::int64_t& index);

struct CubeKey {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  std::int64_t Z = 0;
  bool operator==(const CubeKey&) const = default;
};

}  // namespace pelmora::shaping
