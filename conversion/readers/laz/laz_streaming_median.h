// The prediction of X and Y differences in POINT10 version 2 and POINT14: five values kept in
// order, each new one replacing the largest or the smallest in turn. It is not the median of
// the last five values, and must be followed exactly for the decoded points to be right.
#pragma once

#include <cstdint>

namespace pelmora {

class LazStreamingMedian {
 public:
  std::int32_t Prediction() const { return v_[2]; }

  void Add(std::int32_t x) {
    if (high_) {
      if (x < v_[2]) {
        v_[4] = v_[3];
        v_[3] = v_[2];
        if (x < v_[0]) {
          v_[2] = v_[1];
          v_[1] = v_[0];
          v_[0] = x;
        } else if (x < v_[1]) {
          v_[2] = v_[1];
          v_[1] = x;
        } else {
          v_[2] = x;
        }
      } else {
        if (x < v_[3]) {
          v_[4] = v_[3];
          v_[3] = x;
        } else {
          v_[4] = x;
        }
        high_ = false;
      }
    } else {
      if (x > v_[2]) {
        v_[0] = v_[1];
        v_[1] = v_[2];
        if (x > v_[4]) {
          v_[2] = v_[3];
          v_[3] = v_[4];
          v_[4] = x;
        } else if (x > v_[3]) {
          v_[2] = v_[3];
          v_[3] = x;
        } else {
          v_[2] = x;
        }
      } else {
        if (x > v_[1]) {
          v_[0] = v_[1];
          v_[1] = x;
        } else {
          v_[0] = x;
        }
        high_ = true;
      }
    }
  }

 private:
  std::int32_t v_[5] = {0, 0, 0, 0, 0};
  bool high_ = true;
};

}  // namespace pelmora
