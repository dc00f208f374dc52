// A density image of a cloud along two of its axes: how many points fall in each square cell.
// It is made in one pass over points it never keeps: the cells are 2^k wide on a grid through
// the origin, and k grows (four cells becoming one) whenever the points so far would need more
// than kCells cells along an axis, so the image always fits kCells x kCells and costs the same
// to draw for ten points or a hundred million.
#pragma once

#include <cstdint>
#include <vector>

namespace pelmora {

class DensityRaster {
 public:
  static constexpr int kCells = 1024;  // the most cells along either axis

  // Counts the point (u, v), both finite.
  void Add(double u, double v);

  bool Empty() const { return counts_.empty(); }
  // The cells that hold the points: Columns() x Rows() of them (0 x 0 when empty), column 0
  // starting at u = Left(), row 0 at v = Bottom(), each CellSize() wide and high.
  int Columns() const { return Empty() ? 0 : static_cast<int>(max_i_ - min_i_ + 1); }
  int Rows() const { return Empty() ? 0 : static_cast<int>(max_j_ - min_j_ + 1); }
  double CellSize() const;
  double Left() const;
  double Bottom() const;
  // The points in a cell (column < Columns(), row < Rows()); a cell saturates at 2^32 - 1.
  std::uint32_t At(int column, int row) const;
  // The most points in any one cell.
  std::uint32_t Peak() const { return peak_; }

 private:
  // Cell indices (floor of the coordinate over the cell size) of a point.
  std::int64_t IndexOf(double value) const;
  // Makes the cells 2^shift times wider and places the window of kCells x kCells so that it
  // holds the occupied cells [lo_i, hi_i] x [lo_j, hi_j] (in the new cells).
  void Rebuild(int shift, std::int64_t lo_i, std::int64_t hi_i, std::int64_t lo_j,
               std::int64_t hi_j);
  std::uint32_t& Cell(std::int64_t i, std::int64_t j) {
    return counts_[static_cast<std::size_t>(j - window_j_) * kCells +
                   static_cast<std::size_t>(i - window_i_)];
  }

  int exponent_ = 0;  // cells are 2^exponent_ wide
  // The window's first cell, and the occupied cells' bounds, as grid indices.
  std::int64_t window_i_ = 0;
  std::int64_t window_j_ = 0;
  std::int64_t min_i_ = 0;
  std::int64_t max_i_ = 0;
  std::int64_t min_j_ = 0;
  std::int64_t max_j_ = 0;
  std::uint32_t peak_ = 0;
  std::vector<std::uint32_t> counts_;  // kCells x kCells, row by row, once a point came
};

}  // namespace pelmora
