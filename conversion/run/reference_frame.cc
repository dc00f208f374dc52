/*
 * Turns the extents of the points and a pitch into a frame centred on the origin, then writes it
 * as drawing records. Sizing comes first and fixes the step counts, half widths and level that the
 * other functions read. The bounds check has to pass before a grid is counted or drawn, because
 * both narrow the step counts to 32 bits.
 */
#include "conversion/run/reference_frame.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "conversion/numbers/float_ops.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora {
namespace {

// truncate(value) + 1, exact: the sum of a 64-bit integer and 1 always fits the significand.
Extended TruncatedPlusOne(Extended value) {
  return static_cast<Extended>(TruncToInt64(value)) + 1;
}

}  // namespace

double ReadPitch(std::u16string_view text, const TFormatSettings& settings) {
  return StoreAsDouble(ParseNumber(text, 50, settings));
}

ReferenceFrame SizeReferenceFrame(const PointExtents& extents, double pitch, bool flip_z) {
  ReferenceFrame frame;
  frame.Pitch = pitch;
  double max_x = extents.MaxX;
  double max_y = extents.MaxY;
  // The negated test also takes the minimum's magnitude when the maximum is NaN. Extents of -120
  // to 80 give 120, so one half width covers both sides.
  if (!(max_x >= std::fabs(extents.MinX))) max_x = std::fabs(extents.MinX);
  if (!(max_y >= std::fabs(extents.MinY))) max_y = std::fabs(extents.MinY);

  frame.CountY = TruncatedPlusOne(Divide(max_y, pitch));
  // The added step keeps a point off the border: at pitch 50, 120 gives 3 steps and a half width
  // of 150, and so does exactly 100.
  frame.CountX = TruncatedPlusOne(Divide(max_x, pitch));
  frame.HalfX = StoreAsDouble(frame.CountX * static_cast<Extended>(pitch));
  frame.HalfY = StoreAsDouble(frame.CountY * static_cast<Extended>(pitch));
  // Truncation is toward zero, so 12.7 gives 13 and -3.5 gives -2; the flip negates the finished
  // level.
  frame.Level = StoreAsDouble(TruncatedPlusOne(extents.MaxZ));
  if (flip_z) frame.Level = -frame.Level;
  return frame;
}

bool GridIsBounded(const ReferenceFrame& frame) {
  constexpr Extended kMin = std::numeric_limits<std::int32_t>::min();
  constexpr Extended kMax = std::numeric_limits<std::int32_t>::max();
  for (Extended count : {frame.CountX, frame.CountY}) {
    if (count < kMin || count > kMax) return false;
  }
  // Each step draws a line on both sides of the axis. Clamping at 0 stops a negative count from
  // offsetting the other.
  const Extended lines =
      2 * (std::fmax(frame.CountX, Extended{0}) + std::fmax(frame.CountY, Extended{0}));
  return lines <= kMaxGridLines;
}

void AddReferenceFrame(DxfWriter& dxf, const ReferenceFrame& frame, bool make_mesh,
                       std::uint64_t* records_added) {
  std::uint64_t ignored = 0;
  std::uint64_t& added = records_added != nullptr ? *records_added : ignored;
  const double half_x = frame.HalfX;
  const double half_y = frame.HalfY;
  const double level = frame.Level;
  const Extended pitch = frame.Pitch;
  AddLine(dxf, FramePart::kYAxis, "0.0", -half_y, level, "0.0", half_y, level);
  AddLine(dxf, FramePart::kXAxis, -half_x, "0.0", level, half_x, "0.0", level);
  added += 2;
  if (make_mesh) {
    // Positions are extended products, written without rounding to a double first.
    const auto count_x = static_cast<std::int32_t>(frame.CountX);
    const auto count_y = static_cast<std::int32_t>(frame.CountY);
    // The line limit keeps the count far below the 32-bit maximum, so the increment cannot
    // overflow.
    for (std::int32_t i = 1; i <= count_x; ++i) {
      AddLine(dxf, FramePart::kGrid, i * pitch, -half_y, level, i * pitch, half_y, level);
      AddLine(dxf, FramePart::kGrid, -pitch * i, -half_y, level, -pitch * i, half_y, level);
      added += 2;
    }
    for (std::int32_t i = 1; i <= count_y; ++i) {
      AddLine(dxf, FramePart::kGrid, -half_x, i * pitch, level, half_x, i * pitch, level);
      AddLine(dxf, FramePart::kGrid, -half_x, -pitch * i, level, half_x, -pitch * i, level);
      added += 2;
    }
  }
  AddCircle(dxf, FramePart::kCentre, frame.Pitch);
  AddLine(dxf, FramePart::kCentre, "0.0", "0.0", "0.0", "0.0", "0.0", level);
  added += 2;
}

std::uint64_t FrameRecordCount(const ReferenceFrame& frame, bool make_mesh) {
  // Must agree with what AddReferenceFrame adds: counts of 3 and 2 make 4 + 6 + 4 = 14 records.
  std::uint64_t records = 4;
  if (make_mesh) {
    for (const Extended count : {frame.CountX, frame.CountY}) {
      if (count > 0) records += 2 * static_cast<std::uint64_t>(static_cast<std::int32_t>(count));
    }
  }
  return records;
}

}  // namespace pelmora
