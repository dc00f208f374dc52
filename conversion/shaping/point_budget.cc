#include "conversion/shaping/point_budget.h"

namespace pelmora::shaping {
namespace {

constexpr CellSize kFinestEdge{1, -3};
// Past 48 doublings every index is 0 or -1: eight cubes at most, which no doubling merges.
constexpr int kMostDoublings = 48;

}  // namespace

bool EvenBudget::KeyOf(const DecimalView (&xyz)[3], CubeKey& key) const {
  std::int64_t index[3];
  for (int axis = 0; axis < 3; ++axis) {
    if (!CubeIndexOf(xyz[axis], kFinestEdge, index[axis])) return false;
    index[axis] >>= doublings_;  // floor(k / 2^j)
  }
  key = {index[0], index[1], index[2]};
  return true;
}

bool EvenBudget::Count(const DecimalView (&xyz)[3]) {
  CubeKey key;
  if (!KeyOf(xyz, key)) return false;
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
