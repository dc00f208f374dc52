// The reference frame drawn after the points: a Y and an X axis in a plane just beyond the
// points, an optional square grid at the pitch, a circle of one pitch about the origin and a
// pole from the origin to the plane. Sized from the extents, symmetric about the origin.
#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/numbers/extended.h"
#include "conversion/numbers/format_settings.h"
#include "conversion/run/point_extents.h"

namespace pelmora {

// The most grid lines a run draws; a larger grid is refused rather than written.
inline constexpr long long kMaxGridLines = 10'000'000;

// The pitch as a person typed it, with their decimal separator; 50 when the text is not a
// number. A value beyond the double range throws EOverflow.
double ReadPitch(std::u16string_view text, const TFormatSettings& settings);

struct ReferenceFrame {
  double Pitch = 50;
  double HalfX = 0;  // a whole multiple of the pitch
  double HalfY = 0;
  double Level = 0;  // the plane's Z: a whole number, negative when Z is flipped
  // Grid steps on each side of an axis: the truncated quotient plus one, held exactly (it may
  // be 2^63, one past the 64-bit range).
  Extended CountX = 0;
  Extended CountY = 0;
};

// Sizes the frame, each quotient formed in extended precision and truncated toward zero.
// A pitch of 0 throws EZeroDivide (EInvalidOp for 0/0, checked first on Y); a quotient or
// MaxZ whose truncation leaves the 64-bit range throws EInvalidOp; a half width beyond the
// double range throws EOverflow. Negative pitches are used as they are.
ReferenceFrame SizeReferenceFrame(const PointExtents& extents, double pitch, bool flip_z);

// Whether the grid can be drawn: both counts fit a 32-bit signed integer and the grid holds
// at most kMaxGridLines lines (counts of 0 or less draw none).
bool GridIsBounded(const ReferenceFrame& frame);

// Adds the frame's records in their order, each with its part's attributes in the writer's
// style: the Y axis, the X axis, with `make_mesh` the grid lines parallel to Y and then to X (the
// grid must be bounded), the circle and the pole.
// `records_added`, if given, counts each record as it is added.
void AddReferenceFrame(DxfWriter& dxf, const ReferenceFrame& frame, bool make_mesh,
                       std::uint64_t* records_added = nullptr);

// The records AddReferenceFrame adds: the axes, the circle, the pole, and with `make_mesh` the
// grid lines (the grid must be bounded).
std::uint64_t FrameRecordCount(const ReferenceFrame& frame, bool make_mesh);

}  // namespace pelmora
