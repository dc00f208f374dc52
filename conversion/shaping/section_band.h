// The band of a section (--section X1,Y1,X2,Y2,WIDTH): the points within WIDTH/2 of the vertical
// plane through the line from (X1,Y1) to (X2,Y2), in the file's coordinates, and its flattening
// into the section's own plane: X the distance along the line from (X1,Y1), Y the point's z (its
// text as it is), Z the signed distance from the plane, positive to the left of the line's
// direction.
//
// What is exact: for a line parallel to an axis (X1 = X2 or Y1 = Y2 as decimals) membership is
// decided on the texts, exactly: the band is the decimal range [Y1 - WIDTH/2, Y1 + WIDTH/2] of y
// (or of x). For any other line it is decided in extended precision on the values the run reads:
// u = p - p1 and d = p2 - p1 per axis, the distance (d.x u.y - d.y u.x) / |d| with |d| =
// sqrt(d.x^2 + d.y^2), each operation rounded to 64 bits, and compared with WIDTH/2 exactly: the
// very distance that --flatten writes. Points within a few units of the 19th significant digit
// of the band's edge may then fall either way. The flattened numbers are written as the frame's
// are: the general format of 15 significant digits, rounded from the extended result.
#pragma once

#include <string>
#include <string_view>

#include "conversion/numbers/extended.h"
#include "conversion/shaping/decimal_text.h"

namespace pelmora::shaping {

// The text a plan slice writes as every point's z with --flatten.
inline constexpr std::string_view kFlatZText = "0";

struct SectionLine {
  Decimal X1, Y1, X2, Y2, Width;
};

class SectionBand {
 public:
  // False when the line has no length or no direction in extended precision (its two ends are
  // equal or too close, or not finite), or the width is not above 0.
  static bool Make(const SectionLine& line, SectionBand& band);

  // Whether the point of these texts and the values the run read from them lies in the band.
  bool Contains(const DecimalView& x, const DecimalView& y, Extended x_value,
                Extended y_value) const;

  // The flattened X (distance along) and Z (signed distance) of a point, as the DXF writes them.
  // False when either is not finite (a coordinate too large for the arithmetic).
  bool Flatten(Extended x_value, Extended y_value, std::string& along, std::string& offset) const;

  // The distances themselves, in extended precision.
  Extended Along(Extended x_value, Extended y_value) const;
  Extended Offset(Extended x_value, Extended y_value) const;

 private:
  enum class Axis : unsigned char { kNone, kX, kY };  // the axis the exact range is on
  Axis exact_axis_ = Axis::kNone;
  Decimal low_, high_;  // the exact range of x or y
  Extended x1_ = 0, y1_ = 0, dx_ = 0, dy_ = 0, length_ = 1, half_width_ = 0;
};

}  // namespace pelmora::shaping
