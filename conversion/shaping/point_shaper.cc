/*
 * Crops, rewrites and thins vertices that arrive as texts. The crops compare decimals, save that a
 * slanting section band uses the extended values, and the rewriting applies origin, scale, swap
 * and flatten in that order. The thinner holds at most one of a cube table, an every-N counter and
 * a budget. Its two counters number the vertices of each read from 0, and a keeper by height is
 * recognised in the second read by that number alone, so both reads must present the same points
 * in the same order.
 */
#include "conversion/shaping/point_shaper.h"

#include <utility>

namespace pelmora::shaping {
namespace {

// An unset bound admits every value, and a value equal to a bound is inside.
bool InRange(const DecimalRange& range, const DecimalView& value) {
  if (range.Min && CompareDecimals(value, range.Min->View()) < 0) return false;
  if (range.Max && CompareDecimals(value, range.Max->View()) > 0) return false;
  return true;
}

}  // namespace

DecimalView CoordinateDecimal(std::string_view text) {
  DecimalView decimal;
  if (!ReadDecimal(text, decimal)) ReadDecimal("0", decimal);
  return decimal;
}

bool PointShaper::InCrops(const VertexTexts& texts, const VertexValues& values) const {
  const DecimalView xyz[3] = {CoordinateDecimal(texts[0]), CoordinateDecimal(texts[1]),
                              CoordinateDecimal(texts[2])};
  for (int axis = 0; axis < 3; ++axis) {
    if (!InRange(options_.Box[axis], xyz[axis])) return false;
  }
  if (!InRange(options_.ZRange, xyz[2])) return false;
  return !options_.Band || options_.Band->Contains(xyz[0], xyz[1], values[0], values[1]);
}

bool PointShaper::ChangesTexts() const {
  return options_.Origin || options_.ScalePower || options_.SwapXy || options_.Flatten;
}

bool PointShaper::Reshape(const VertexTexts& texts, const VertexValues& values,
                          std::array<std::string, 3>& out) const {
  // With both a section and a height range given, flattening goes into the section's plane; the
  // plan form below, z written as "0", applies only without a band.
  const bool section_flat = options_.Flatten && options_.Band;
  if (section_flat) {
    // X along the line, Y the height as written, Z across; origin and swap are refused with it.
    if (!options_.Band->Flatten(values[0], values[1], out[0], out[2])) return false;
    out[1] = std::string(texts[2]);
  } else {
    for (int axis = 0; axis < 3; ++axis) out[axis] = std::string(texts[axis]);
    if (options_.Origin) {
      for (int axis = 0; axis < 3; ++axis) {
        const DecimalView x = CoordinateDecimal(texts[axis]);
        // The origin is given in the file's axes, so it comes off before the swap: x 150, y 220
        // with origin 100,200 give 50 and 20, written 20 and 50 when swapped.
        if (!SubtractDecimals(x, (*options_.Origin)[axis].View(), out[axis])) return false;
      }
    }
  }
  if (options_.ScalePower) {
    for (int axis = 0; axis < 3; ++axis) {
      // Moved out first because ScaleDecimal writes into out[axis] while it reads a decimal that
      // views the old text.
      const std::string before = std::move(out[axis]);
      if (!ScaleDecimal(CoordinateDecimal(before), *options_.ScalePower, out[axis])) return false;
    }
  }
  if (options_.SwapXy && !section_flat) std::swap(out[0], out[1]);
  if (options_.Flatten && !section_flat) {
    // Character by character: GCC 12 sees an overlap in assigning so short a text (-Wrestrict).
    out[2].clear();
    for (const char c : kFlatZText) out[2].push_back(c);
  }
  return true;
}

PointThinner::PointThinner(const ShapingOptions& options) {
  if (options.ThinCell) {
    cell_ = options.ThinCell;
    cubes_.emplace(options.Keep);
    // The first point of a cube is known as soon as it comes, but the lowest or highest only after
    // all have been seen.
    two_reads_ = options.Keep != ThinKeep::kFirst;
  } else if (options.Every != 0) {
    every_.emplace(options.Every);
  } else if (options.MaxPoints != 0) {
    budget_.emplace(options.MaxPoints);
    two_reads_ = true;
  }
}

bool PointThinner::KeyOf(const VertexTexts& texts, CubeKey& key) const {
  std::int64_t index[3];
  for (int axis = 0; axis < 3; ++axis) {
    if (!CubeIndexOf(CoordinateDecimal(texts[axis]), *cell_, index[axis])) return false;
  }
  key = {index[0], index[1], index[2]};
  return true;
}

// The number is taken before anything can fail, so it stays in step with asked_ in the second
// read. For a budget, kKeep means only that the point was counted; its real verdict comes from
// Keeps.
PointThinner::Verdict PointThinner::Count(const VertexTexts& texts, Extended z_value) {
  const std::uint64_t number = counted_++;
  if (budget_) {
    const DecimalView xyz[3] = {CoordinateDecimal(texts[0]), CoordinateDecimal(texts[1]),
                                CoordinateDecimal(texts[2])};
    return budget_->Count(xyz) ? Verdict::kKeep : Verdict::kBeyondGrid;
  }
  if (cubes_) {
    CubeKey key;
    if (!KeyOf(texts, key)) return Verdict::kBeyondGrid;
    cubes_->Offer(key, number, z_value);
  }
  return Verdict::kKeep;
}

// Without a cell the result is true and `key` is left as it was, which suits --every.
bool PointThinner::CubeOf(const VertexTexts& texts, CubeKey& key) const {
  return !cell_ || KeyOf(texts, key);
}

// Takes its number from the order of the calls, so these must come in file order even when the
// cubes were found on several threads.
PointThinner::Verdict PointThinner::CountCube(const CubeKey& key, Extended z_value) {
  const std::uint64_t number = counted_++;
  if (cubes_) cubes_->Offer(key, number, z_value);
  return Verdict::kKeep;
}

// A budget is not consulted here, so a caller turns to this only when FindsCubesApart() is true.
PointThinner::Verdict PointThinner::KeepsCube(const CubeKey& key) {
  const std::uint64_t number = asked_++;
  if (every_) return every_->Keeps() ? Verdict::kKeep : Verdict::kDrop;
  if (!cubes_) return Verdict::kKeep;
  if (!two_reads_) return cubes_->AddFirst(key) ? Verdict::kKeep : Verdict::kDrop;
  return cubes_->Keeps(key, number) ? Verdict::kKeep : Verdict::kDrop;
}

PointThinner::Verdict PointThinner::Keeps(const VertexTexts& texts) {
  const std::uint64_t number = asked_++;
  if (every_) return every_->Keeps() ? Verdict::kKeep : Verdict::kDrop;
  if (budget_) {
    const DecimalView xyz[3] = {CoordinateDecimal(texts[0]), CoordinateDecimal(texts[1]),
                                CoordinateDecimal(texts[2])};
    return budget_->Keeps(xyz) ? Verdict::kKeep : Verdict::kDrop;
  }
  if (!cubes_) return Verdict::kKeep;
  CubeKey key;
  if (!KeyOf(texts, key)) return Verdict::kBeyondGrid;
  if (!two_reads_) return cubes_->AddFirst(key) ? Verdict::kKeep : Verdict::kDrop;
  return cubes_->Keeps(key, number) ? Verdict::kKeep : Verdict::kDrop;
}

}  // namespace pelmora::shaping
