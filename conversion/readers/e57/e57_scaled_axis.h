// The text of a ScaledInteger coordinate, raw × scale + offset, by the LAS reader's rule (see
// readers/las/las_coordinate.h), for raw values of 64 bits: where the scale is a power of ten
// (1 down to 1e-18) and the offset has no more decimals than the scale, it is the exact decimal
// offset + raw × scale, computed in integers ("500123.456"); otherwise the double raw × scale +
// offset, rounded as binary64 at each step, whose text is its shortest one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/numbers/coordinate_text.h"

namespace pelmora {

__extension__ typedef __int128 E57Int128;
__extension__ typedef unsigned __int128 E57Uint128;

class E57ScaledAxis {
 public:
  // Room for any exact text: a sign, 40 digits, a point.
  static constexpr std::size_t kMaxExactText = 48;

  // `scale` and `offset` are finite, the scale not 0; raw values lie in minimum..maximum.
  E57ScaledAxis(double scale, double offset, std::int64_t minimum, std::int64_t maximum);

  // Whether the texts are exact decimals.
  bool Exact() const { return exact_; }
  // Whether they are, and each is a ScaledDecimal: offset + raw in units of the scale fits 64
  // bits for every raw value.
  bool Scaled() const { return exact_ && fits_; }

  // Only for a Scaled() axis.
  ScaledDecimal Decimal(std::int64_t raw) const {
    return {static_cast<std::int64_t>(offset_units_ + raw), decimals_};
  }
  // Writes the exact decimal of `raw` at `out` (room for kMaxExactText) and returns its length.
  // Only for an Exact() axis.
  std::size_t WriteExact(std::int64_t raw, char* out) const;

  double Value(std::int64_t raw) const { return static_cast<double>(raw) * scale_ + offset_; }

 private:
  double scale_;
  double offset_;
  bool exact_ = false;
  bool fits_ = false;
  int decimals_ = 0;
  E57Int128 offset_units_ = 0;
};

}  // namespace pelmora
