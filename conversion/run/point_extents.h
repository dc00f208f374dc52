// The extents of a cloud as the reference frame needs them: the largest and smallest X and Y
// and the largest Z, all starting at 0, so the maxima are never below 0 nor the minima above.
#pragma once

namespace pelmora {

struct PointExtents {
  double MaxX = 0;
  double MinX = 0;
  double MaxY = 0;
  double MinY = 0;
  double MaxZ = 0;

  // Strict updates: a value replaces an extent only when the extent is not already at least
  // as far out. The values are finite, so the result does not depend on the order of points,
  // and a merge of two partial extents equals the extents of all their points.
  void Include(double x, double y, double z) {
    if (!(MaxX >= x)) MaxX = x;
    if (!(MinX <= x)) MinX = x;
    if (!(MaxY >= y)) MaxY = y;
    if (!(MinY <= y)) MinY = y;
    if (!(MaxZ >= z)) MaxZ = z;
  }

  void Merge(const PointExtents& other) {
    if (!(MaxX >= other.MaxX)) MaxX = other.MaxX;
    if (!(MinX <= other.MinX)) MinX = other.MinX;
    if (!(MaxY >= other.MaxY)) MaxY = other.MaxY;
    if (!(MinY <= other.MinY)) MinY = other.MinY;
    if (!(MaxZ >= other.MaxZ)) MaxZ = other.MaxZ;
  }
};

}  // namespace pelmora
