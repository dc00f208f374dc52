// The prediction of X and Y differences in POINT10 version 2 and POINT14: five values kept in
// order, each new one replacing the largest or the smallest in turn. It is not the median of
// the last five values, and must be followed exactly for the decoded points to be right.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pelmora {

class LazStreamingMedian {
 public:
  std::int32_t Prediction() const { return v_[2]; }

  // In turn the largest and the smallest value goes, and `x` takes its place in order; the turn
  // passes once `x` lies beyond the middle value (on the side of the value that went). Without
  // a branch: with the four values that stay in order as u, x's place among them is found by
  // a minimum and a maximum each, and which way x fell is too random a branch to predict.
  void Add(std::int32_t x) {
    const std::int32_t* u = high_ ? v_ : v_ + 1;
    const std::int32_t u0 = u[0], u1 = u[1], u2 = u[2], u3 = u[3];
    const std::int32_t middle = v_[2];
    high_ = high_ ? x < middle : x <= middle;
    v_[0] = std::min(u0, x);
    v_[1] = std::min(u1, std::max(u0, x));
    v_[2] = std::min(u2, std::max(u1, x));
    v_[3] = std::min(u3, std::max(u2, x));
    v_[4] = std::max(u3, x);
  }

 private:
  std::int32_t v_[5] = {0, 0, 0, 0, 0};
  bool high_ = true;
};

}  // namespace pelmora
