// What a shaped run does with one vertex, in the order shaping_options.h states: whether the
// crops keep it, whether the thinning keeps it, and the texts it is written with. The run hands
// each vertex as the texts of x, y and z in file order and the extended values it read from them;
// a text that is no decimal (the window reads such a coordinate as 0) counts as "0".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/numbers/extended.h"
#include "conversion/shaping/point_budget.h"
#include "conversion/shaping/shaping_options.h"

namespace pelmora::shaping {

using VertexTexts = std::array<std::string_view, 3>;
using VertexValues = std::array<Extended, 3>;

// The decimal of a coordinate text, "0" for one that is no decimal.
DecimalView CoordinateDecimal(std::string_view text);

class PointShaper {
 public:
  // `options` must outlive the shaper.
  explicit PointShaper(const ShapingOptions& options) : options_(options) {}

  // Whether the box, the height range and the section band keep the vertex.
  bool InCrops(const VertexTexts& texts, const VertexValues& values) const;

  // Whether the written texts differ from the file's (origin, scale, swap or flatten).
  bool ChangesTexts() const;

  // The texts to write, in x, y, z order, before the flips. False when one cannot be written: a
  // result of more than kMaxResultDigits digits, or a flattened distance that is not finite.
  bool Reshape(const VertexTexts& texts, const VertexValues& values,
               std::array<std::string, 3>& out) const;

 private:
  const ShapingOptions& options_;
};

// The thinning of the points the crops kept: --thin, --every or --max-points. With a keeper by
// height or a budget, the points are read twice: Count() on each in the first read, Keeps() on
// the same points in the same order in the second; otherwise Keeps() alone, in one read.
class PointThinner {
 public:
  enum class Verdict : std::uint8_t { kKeep, kDrop, kBeyondGrid };

  explicit PointThinner(const ShapingOptions& options);

  bool TwoReads() const { return two_reads_; }
  // The first read: kBeyondGrid when a coordinate's cube lies beyond ±kMaxCubeIndex.
  Verdict Count(const VertexTexts& texts, Extended z_value);
  // The (second) read: kKeep or kDrop, or kBeyondGrid as above.
  Verdict Keeps(const VertexTexts& texts);

  // The same in two steps, for a run that finds the cubes of its points on several threads and
  // decides in file order on one: with --thin, the cube of a point (false beyond the grid; a
  // const function of the texts), then Count or Keeps of that cube. --every needs no cube.
  bool FindsCubesApart() const { return cell_.has_value() || every_.has_value(); }
  bool CubeOf(const VertexTexts& texts, CubeKey& key) const;
  Verdict CountCube(const CubeKey& key, Extended z_value);
  Verdict KeepsCube(const CubeKey& key);
  // See OccupiedCubes::Prefetch; nothing without --thin.
  void PrefetchCube(const CubeKey& key, int step) const {
    if (cubes_) cubes_->Prefetch(key, step);
  }

 private:
  bool KeyOf(const VertexTexts& texts, CubeKey& key) const;

  std::optional<CellSize> cell_;
  bool two_reads_ = false;
  std::uint64_t counted_ = 0;
  std::uint64_t asked_ = 0;
  std::optional<OccupiedCubes> cubes_;
  std::optional<EveryNth> every_;
  std::optional<EvenBudget> budget_;
};

}  // namespace pelmora::shaping
