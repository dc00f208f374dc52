#include "conversion/shaping/point_budget.h"

namespace pelmora::shaping {
namespace {

// 0.001 × 2^59 still has units of at most 18 digits.
constexpr int kMostDoublings = 59;

}  // namespace

bool EvenBudget::KeyOf(const DecimalView (&xyz)[3], CubeKey& key) const {
  // The edge 0.001 × 2^j itself, rather than the cube of 0.001 halved j times: the same cube,
  // and a coordinate too far out for the finest grid still has one in a coarser grid.
  const CellSize edge{std::uint64_t{1} << doublings_, -3};
  std::int64_t index[3];
  for (int axis = 0; axis < 3; ++axis) {
    if (!CubeIndexOf(xyz[axis], edge, index[axis])) return false;
  }
  key = {index[0], index[1], index[2]};
  return true;
}

bool EvenBudget::Count(const DecimalView (&xyz)[3]) {
  CubeKey key;
  while (!KeyOf(xyz, key)) {
    if (doublings_ == kMostDoublings) return false;
    ++doublings_;
    cubes_.Coarsen();
  }
  ++counted_;
  cubes_.AddFirst(key);
  while (cubes_.Count() > most_ && doublings_ < kMostDoublings) {
    ++doublings_;
    cubes_.Coarsen();
  }
  return true;
}

bool EvenBudget::Keeps(const DecimalView (&xyz)[3]) {
  if (counted_ <= most_) return true;
  if (!second_read_) {
    second_read_ = true;
    cubes_ = OccupiedCubes(ThinKeep::kFirst);
  }
  CubeKey key;
  // Every point was counted, so its key is in range.
  if (!KeyOf(xyz, key) || kept_ >= most_ || !cubes_.AddFirst(key)) return false;
  ++kept_;
  return true;
}

}  // namespace pelmora::shaping
