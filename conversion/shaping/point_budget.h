// Keeping fewer points by count: every N-th point, or at most N points spread evenly in space.
//
// At most N (--max-points N), in two reads of the points: the first finds the smallest cube
// edge 0.001 × 2^j (j = 0, 1, 2, ... 59, in the file's units, the grid anchored at the origin of
// the file's coordinates) at which at most N cubes are occupied, by thinning at 0.001 and doubling
// the edge whenever more than N cubes are held, or a point lies beyond the grid of the edge (a
// doubling merges each 2 × 2 × 2 block of cubes, exactly: floor(floor(c / e) / 2) = floor(c / 2e));
// the second keeps the first point in file order of each occupied cube of that edge. A file of at
// most N points keeps them all. The count kept lies between about N / 8 and N (N / 4 for points
// on a surface); memory is that of thinning to N points (see OccupiedCubes).
#pragma once

#include <cstdint>

#include "conversion/shaping/decimal_text.h"
#include "conversion/shaping/occupied_cubes.h"

namespace pelmora::shaping {

// --every N: keeps the 1st, (N+1)-th, (2N+1)-th, ... point of those it is asked about.
class EveryNth {
 public:
  explicit EveryNth(std::uint64_t n) : n_(n) {}
  bool Keeps() {
    const bool keep = next_ == 0;
    next_ = next_ + 1 == n_ ? 0 : next_ + 1;
    return keep;
  }

 private:
  std::uint64_t n_;
  std::uint64_t next_ = 0;
};

class EvenBudget {
 public:
  explicit EvenBudget(std::uint64_t most) : most_(most) {}

  // The first read: a point's three coordinates. False when a coordinate lies beyond even the
  // coarsest grid (|c| above about 8 × 10^28 units): the budget cannot hold it.
  bool Count(const DecimalView (&xyz)[3]);

  // The edge chosen: 0.001 × 2^EdgeDoublings().
  int EdgeDoublings() const { return doublings_; }

  // The second read, of the same points in the same order: whether this one is kept.
  bool Keeps(const DecimalView (&xyz)[3]);

 private:
  bool KeyOf(const DecimalView (&xyz)[3], CubeKey& key) const;

  std::uint64_t most_;
  std::uint64_t counted_ = 0;
  std::uint64_t kept_ = 0;
  int doublings_ = 0;
  bool second_read_ = false;
  OccupiedCubes cubes_{ThinKeep::kFirst};
};

}  // namespace pelmora::shaping
