// Shaping in the run: the filter each reading thread asks, before a vertex's POINT is made,
// whether the shaping options keep it and with which texts (see shaping_options.h for the
// order), and the state one input's shaping carries from vertex to vertex and from a first read
// of the input to a second. A run without shaping has no filter and does no work for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/messages/errors.h"
#include "conversion/numbers/extended.h"
#include "conversion/shaping/point_shaper.h"
#include "conversion/shaping/shaping_options.h"

namespace pelmora {

// A vertex the shaping cannot handle (a result of too many digits, a cube beyond the thinning
// grid): the input's run ends with it and nothing is written.
class EShapingError : public Exception {
 public:
  using Exception::Exception;
};

// The extents of every vertex read, before the crops, in the file's coordinates, compared as
// decimals as the crops compare them (a text that is no decimal counts as "0"): the texts of the
// extremes, the first of equal ones, for --info.
struct FileExtents {
  std::uint64_t Vertices = 0;
  shaping::Decimal Low[3];
  shaping::Decimal High[3];
  std::u16string LowText[3];
  std::u16string HighText[3];
};

// One input's shaping. The crops and texts depend on each vertex alone and may be asked on any
// thread; thinning and the survey for --info depend on the vertices before, so a run that does
// either reads its vertices on one thread (SingleThreaded).
class RunShaping {
 public:
  // `surveys`: gather FileExtents (--info).
  RunShaping(const shaping::ShapingOptions& options, bool surveys);
  RunShaping(const RunShaping&) = delete;
  RunShaping& operator=(const RunShaping&) = delete;

  const shaping::ShapingOptions& Options() const { return options_; }
  const shaping::PointShaper& Shaper() const { return shaper_; }
  bool Thins() const { return thins_; }
  // Whether any crop is given, and whether the shaping needs the values read from the texts (a
  // section, a keeper by height), beside the texts themselves.
  bool Crops() const { return crops_; }
  bool NeedsValues() const { return needs_values_; }
  bool SingleThreaded() const { return thins_ || surveys_; }
  // Whether the input is read twice: a first read that only counts (CountingRead), then the run.
  bool TwoReads() const { return thinner_.TwoReads(); }

  // The first of two reads: every vertex is offered to the thinning and none is drawn.
  void BeginCountingRead() { counting_ = true; }
  void BeginWritingRead() { counting_ = false; }
  bool Counting() const { return counting_; }

  shaping::PointThinner& Thinner() { return thinner_; }
  FileExtents* Survey() { return surveys_ && !counting_ ? &survey_ : nullptr; }
  const FileExtents& Surveyed() const { return survey_; }

 private:
  shaping::ShapingOptions options_;
  shaping::PointShaper shaper_{options_};
  shaping::PointThinner thinner_{options_};
  bool thins_;
  bool crops_;
  bool needs_values_;
  bool surveys_;
  bool counting_ = false;
  FileExtents survey_;
};

// The filter of one reading thread (it keeps the texts it makes). Vertices are counted from 1
// in the order this filter is asked, for the messages of EShapingError: on the single-threaded
// path that is the file's order.
class PointFilter {
 public:
  explicit PointFilter(RunShaping& shaping) : shaping_(shaping) {}

  // The fields to write for a vertex of these x, y, z fields (themselves, or texts the filter
  // made, valid until the next call), or nullptr when the shaping leaves it out. Throws
  // EShapingError.
  using Fields = std::u16string_view[3];
  const Fields* Shape(const Fields& fields);

 private:
  RunShaping& shaping_;
  std::uint64_t asked_ = 0;
  std::string narrow_[3];
  std::array<std::string, 3> reshaped_;
  std::u16string wide_[3];
  Fields out_;
};

}  // namespace pelmora
