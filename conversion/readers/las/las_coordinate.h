// The text of a LAS coordinate, X × scale + offset for its integer X. Where the scale is a power
// of ten (1, 0.1, 0.01, ... down to 1e-18) and the offset has no more decimals than the scale, it
// is the exact decimal offset + X × scale with the scale's number of decimals, computed in
// integers, never rounded ("500123.456"). Otherwise it is the double X × scale + offset, whose
// text is its shortest one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/numbers/coordinate_text.h"

namespace pelmora {

// 128-bit integers, which GCC and clang offer beyond the standard.
__extension__ typedef __int128 LasInt128;
__extension__ typedef unsigned __int128 LasUint128;

class LasAxis {
 public:
  // Room for any exact text: a sign, 39 digits, a point.
  static constexpr std::size_t kMaxExactText = 48;

  // `scale` and `offset` are finite, and the scale is not 0.
  LasAxis(double scale, double offset);

  // Whether the axis's texts are exact decimals.
  bool Exact() const { return exact_; }
  // Whether they are, and every one is a ScaledDecimal: offset + X in units of the scale fits
  // 64 bits for any X.
  bool Scaled() const { return exact_ && offset_fits_; }

  // The exact decimal of `x` as a scaled decimal. Only for a Scaled() axis.
  ScaledDecimal Decimal(std::int32_t x) const {
    return {static_cast<std::int64_t>(offset_units_) + x, decimals_};
  }

  // Writes the exact decimal of `x` at `out` and returns its length. `out` has room for
  // kMaxExactText characters, all of which may be written. Only for an Exact() axis.
  std::size_t WriteExact(std::int32_t x, char* out) const;

  // The double X × scale + offset, as the file's writer meant it read.
  double Value(std::int32_t x) const { return static_cast<double>(x) * scale_ + offset_; }

 private:
  double scale_;
  double offset_;
  bool exact_ = false;
  bool offset_fits_ = false;
  int decimals_ = 0;            // of the scale, for an exact axis
  LasInt128 offset_units_ = 0;  // the offset in units of the scale, for an exact axis
};

}  // namespace pelmora
