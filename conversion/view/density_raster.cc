/*
 * Counts points into a fixed array of cells that is a movable window on an unbounded grid. Add
 * starts with very fine cells around the first point; when a later point falls outside the window,
 * or is too large to index, Rebuild merges cells by powers of two or just shifts the window,
 * carrying the counts over. The exponent, the window start and the occupied bounds describe the
 * same grid and have to change together. The readers count columns and rows from the occupied
 * bounds, not from the window.
 */
#include "conversion/view/density_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelmora {
namespace {

// Indices stay below 2^61 in size: a cell is never narrower than 2^-60 of the largest
// coordinate's power of two, nor than the smallest subnormal.
constexpr int kIndexBits = 60;
constexpr int kMinExponent = -1074;

// The finest cell exponent at which both coordinates can be indexed. For (3, 1000), ilogb gives 9
// and the exponent is -51, so 1000 gets an index below 2^61. Zero is taken apart because ilogb has
// no usable exponent for it.
int ExponentFor(double u, double v) {
  const double largest = std::max(std::fabs(u), std::fabs(v));
  if (largest == 0) return kMinExponent;
  return std::max(std::ilogb(largest) - kIndexBits, kMinExponent);
}

// floor(index / 2^shift), for any shift.
std::int64_t Coarser(std::int64_t index, int shift) {
  // Shifting a 64-bit value by 64 or more is undefined; by 63 only the sign is left anyway.
  // Rounding down also makes two coarsenings equal one by the summed shift, so moved counts stay
  // aligned with newly indexed points.
  if (shift >= 63) return index < 0 ? -1 : 0;
  return index >> shift;  // arithmetic: rounds toward minus infinity
}

bool Fits(std::int64_t lo, std::int64_t hi) { return hi - lo < DensityRaster::kCells; }

// The window's first index that leaves equal room on both sides of [lo, hi].
std::int64_t WindowStart(std::int64_t lo, std::int64_t hi) {
  // For the single cell 10, 1023 cells are spare and 511 go before it, so the window runs from
  // -501 to 522. The range must already fit.
  return lo - (DensityRaster::kCells - (hi - lo + 1)) / 2;
}

}  // namespace

std::int64_t DensityRaster::IndexOf(double value) const {
  // A power of two scales exactly; the quotient is below 2^62 in size.
  return static_cast<std::int64_t>(std::floor(std::ldexp(value, -exponent_)));
}

void DensityRaster::Add(double u, double v) {
  if (Empty()) {
    exponent_ = ExponentFor(u, v);
    min_i_ = max_i_ = IndexOf(u);
    min_j_ = max_j_ = IndexOf(v);
    counts_.assign(std::size_t{kCells} * kCells, 0);
    window_i_ = WindowStart(min_i_, max_i_);
    window_j_ = WindowStart(min_j_, max_j_);
  }
  const int needed = ExponentFor(u, v);
  // Coarsen before indexing: a much larger coordinate could otherwise give an index too big for
  // the cast to 64 bits.
  if (needed > exponent_) {
    const int shift = needed - exponent_;
    Rebuild(shift, Coarser(min_i_, shift), Coarser(max_i_, shift), Coarser(min_j_, shift),
            Coarser(max_j_, shift));
  }
  std::int64_t i = IndexOf(u);
  std::int64_t j = IndexOf(v);
  if (i < window_i_ || i >= window_i_ + kCells || j < window_j_ || j >= window_j_ + kCells) {
    const std::int64_t lo_i = std::min(min_i_, i);
    const std::int64_t hi_i = std::max(max_i_, i);
    const std::int64_t lo_j = std::min(min_j_, j);
    const std::int64_t hi_j = std::max(max_j_, j);
    int shift = 0;
    // Finds the smallest shift that fits both axes, as cells stay square. A span of 0 to 3000
    // becomes 0 to 1500, then 0 to 750, so the shift is 2. It stays 0 when only the window has to
    // move. The loop ends because large shifts leave just -1 and 0.
    while (!Fits(Coarser(lo_i, shift), Coarser(hi_i, shift)) ||
           !Fits(Coarser(lo_j, shift), Coarser(hi_j, shift))) {
      ++shift;
    }
    // Centred on what the points then occupy, the new point included.
    Rebuild(shift, Coarser(lo_i, shift), Coarser(hi_i, shift), Coarser(lo_j, shift),
            Coarser(hi_j, shift));
    const std::int64_t new_i = Coarser(i, shift);
    const std::int64_t new_j = Coarser(j, shift);
    i = new_i;
    j = new_j;
  }
  min_i_ = std::min(min_i_, i);
  max_i_ = std::max(max_i_, i);
  min_j_ = std::min(min_j_, j);
  max_j_ = std::max(max_j_, j);
  // Valid only now that the window holds (i, j); Cell does no range check.
  std::uint32_t& cell = Cell(i, j);
  if (cell != std::numeric_limits<std::uint32_t>::max()) ++cell;
  peak_ = std::max(peak_, cell);
}

void DensityRaster::Rebuild(int shift, std::int64_t lo_i, std::int64_t hi_i, std::int64_t lo_j,
                            std::int64_t hi_j) {
  const std::int64_t new_window_i = WindowStart(lo_i, hi_i);
  const std::int64_t new_window_j = WindowStart(lo_j, hi_j);
  if (shift == 0 && new_window_i == window_i_ && new_window_j == window_j_) return;
  std::vector<std::uint32_t> moved(std::size_t{kCells} * kCells, 0);
  peak_ = 0;
  // Walks the old bounds through the old window, so the members may not change until the loop is
  // done. With a shift of 1, cells 6 and 7 both land in 3.
  for (std::int64_t j = min_j_; j <= max_j_; ++j) {
    for (std::int64_t i = min_i_; i <= max_i_; ++i) {
      const std::uint32_t count = Cell(i, j);
      if (count == 0) continue;
      const std::size_t at = static_cast<std::size_t>(Coarser(j, shift) - new_window_j) * kCells +
                             static_cast<std::size_t>(Coarser(i, shift) - new_window_i);
      // Summed in 64 bits so that merging full cells saturates instead of wrapping.
      const std::uint64_t sum = std::uint64_t{moved[at]} + count;
      moved[at] = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
      peak_ = std::max(peak_, moved[at]);
    }
  }
  counts_.swap(moved);
  exponent_ += shift;
  window_i_ = new_window_i;
  window_j_ = new_window_j;
  min_i_ = lo_i;
  max_i_ = hi_i;
  min_j_ = lo_j;
  max_j_ = hi_j;
}

double DensityRaster::CellSize() const { return std::ldexp(1.0, exponent_); }

double DensityRaster::Left() const { return std::ldexp(static_cast<double>(min_i_), exponent_); }

double DensityRaster::Bottom() const { return std::ldexp(static_cast<double>(min_j_), exponent_); }

// Column 0 is the first occupied cell: with a window from -501 and points from 10, it lies 511
// cells in. Not to be called while empty, as there is no array yet.
std::uint32_t DensityRaster::At(int column, int row) const {
  return counts_[static_cast<std::size_t>(min_j_ - window_j_ + row) * kCells +
                 static_cast<std::size_t>(min_i_ - window_i_ + column)];
}

}  // namespace pelmora
