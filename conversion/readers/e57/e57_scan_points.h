// The points of one scan as vertices in the file's coordinates, a block at a time.
//
// A record gives a vertex when its invalid state (cartesianInvalidState, or
// sphericalInvalidState for spherical coordinates) is 0 or absent and its coordinates are
// finite; every other record is left out and counted. What the vertex's texts are:
// - a scan whose pose is the identity (none, or rotation (1, 0, 0, 0) and translation 0) and
//   whose coordinates are Cartesian keeps each coordinate as stored: an Integer its decimal, a
//   ScaledInteger the exact decimal or the double of e57_scaled_axis.h, a Float (single or
//   double) the double it is;
// - otherwise each coordinate is computed from the stored values as doubles (a ScaledInteger's
//   raw × scale + offset rounded as binary64): spherical ones converted (x = r cos φ cos θ,
//   y = r cos φ sin θ, z = r sin φ), then rotated by the quaternion as stored and translated,
//   file point = R × local + t, all in 80-bit extended precision and rounded to a double once;
//   its text is the shortest text of that double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "conversion/input/vertex_block.h"
#include "conversion/readers/e57/e57_pages.h"
#include "conversion/readers/e57/e57_scaled_axis.h"
#include "conversion/readers/e57/e57_scan.h"
#include "conversion/readers/e57/e57_section.h"

namespace pelmora {

class E57ScanPoints {
 public:
  // The most records read at one time.
  static constexpr std::size_t kMaxRecordsAtOnce = 16384;

  // Reads the section header of `scan` (numbered from 1 in messages); throws E57Error as
  // E57Section does. The scan has records and coordinates.
  E57ScanPoints(E57Pages& pages, const E57Scan& scan, std::uint64_t scan_number);

  bool Done() const { return read_ == scan_.RecordCount; }

  // Appends the vertices of up to `records` further records to `block`, which holds only this
  // scan's vertices (its kind is BlockKind()), and counts the records left out in `left_out`.
  // Throws E57Error where the section ends before the scan's records, or a value lies outside
  // its field's limits.
  void Read(std::size_t records, VertexBlock& block, std::uint64_t& left_out);

  VertexBlock::Kind BlockKind() const { return kind_; }
  static const RecordLayout& DoublesLayout();

 private:
  // How a coordinate of a scan kept as stored is written.
  enum class AxisKind : std::uint8_t { kDecimal, kExactText, kDouble };

  // The next `count` values of one field, decoded a run at a time (slots 0 to 2 the coordinates,
  // 3 the invalid state).
  struct Run {
    std::vector<std::uint64_t> Stored;  // as they lie in the bytestream
    std::vector<std::int64_t> Raw;      // an Integer's or a ScaledInteger's raw values
    std::vector<double> Number;         // their numeric values
    // The first value outside the field's limits, `count` where none is.
    std::size_t FirstOutside = 0;
  };
  // Fills `run` with field `field`'s next `count` values: its raw values where `raw`, else its
  // numeric values.
  void TakeRun(int field, std::size_t count, bool raw, Run& run);
  void AddStored(const std::int64_t raw[3], const double value[3], VertexBlock& block,
                 std::uint64_t& left_out);
  void AddComputed(const double value[3], VertexBlock& block, std::uint64_t& left_out);
  // The first `count` records of the runs, for a scan kept as stored whose vertices are all
  // decimals or all doubles; `state` is the invalid states, null for none.
  void AddDecimalRun(std::size_t count, const double* state, VertexBlock& block,
                     std::uint64_t& left_out);
  void AddDoubleRun(std::size_t count, const double* state, VertexBlock& block,
                    std::uint64_t& left_out);

  const E57Scan& scan_;
  std::uint64_t scan_number_;
  std::unique_ptr<E57Section> section_;
  std::uint64_t read_ = 0;
  bool computed_ = false;  // spherical, or a pose that is not the identity
  long double rotation_[3][3] = {};
  long double translation_[3] = {};
  AxisKind axis_kind_[3] = {};
  std::vector<std::optional<E57ScaledAxis>> axes_;  // per coordinate, for a ScaledInteger
  VertexBlock::Kind kind_ = VertexBlock::Kind::kTexts;
  Run runs_[4];
};

}  // namespace pelmora
