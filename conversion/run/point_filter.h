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
#include <vector>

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

// The vertices of a block that the crops kept, read on a worker, waiting for the thinning's
// verdict on the run's thread, in file order: each with its cube, its height, where it lies in
// the block and its texts.
struct ThinningCandidate {
  shaping::CubeKey Cube;
  Extended Z = 0;               // for a keeper by height
  std::uint64_t Vertex = 0;     // among the vertices the block's filter was asked, from 0
  std::uint64_t Line = 0;       // the block's tally of lines when it was read (see BodyTally)
  bool BeyondGrid = false;      // its cube lies beyond the grid
  std::size_t TextEnd[3] = {};  // where its x, y and z end in ThinningCandidates::Texts
};

struct ThinningCandidates {
  std::vector<ThinningCandidate> Items;
  std::u16string Texts;
  std::uint64_t Asked = 0;  // the vertices the block's filter was asked
  void Clear() {
    Items.clear();
    Texts.clear();
    Asked = 0;
  }
};

// One input's shaping. The crops and texts depend on each vertex alone and may be asked on any
// thread; thinning and the survey for --info depend on the vertices before: --thin and --every
// find cubes on the workers and decide on the run's thread, the rest reads on one thread
// (SingleThreaded).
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
  // Whether the vertices must be read on one thread: the survey for --info, and --max-points,
  // whose grid changes as it reads. --thin and --every find their cubes on the workers and decide
  // on the run's thread (ThinningCandidates).
  bool SingleThreaded() const { return surveys_ || (thins_ && !thinner_.FindsCubesApart()); }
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
  // What the filter does: everything, in file order (kWhole); on a worker, the crops, with the
  // vertices they keep put aside with their cubes (kCollect, see CollectInto); or, on the run's
  // thread, the thinning of what was put aside and the texts (Decide, then Shape).
  enum class Stage : std::uint8_t { kWhole, kCollect, kAfterCollect };

  explicit PointFilter(RunShaping& shaping, Stage stage = Stage::kWhole)
      : shaping_(shaping), stage_(stage) {}

  // The fields to write for a vertex of these x, y, z fields (themselves, or texts the filter
  // made, valid until the next call), or nullptr when the shaping leaves it out; `line` is the
  // reading's tally of lines. Throws EShapingError.
  using Fields = std::u16string_view[3];
  const Fields* Shape(const Fields& fields, std::uint64_t line);

  // The ASCII texts of the fields are made in room of this size, longer ones on the heap.
  static constexpr std::size_t kShortText = 64;

  // kCollect: where the vertices the crops keep go, rather than to the drawing.
  void CollectInto(ThinningCandidates* candidates) { candidates_ = candidates; }
  // kAfterCollect: the thinning's verdict on a candidate of the block whose first vertex is the
  // `vertices_before` + 1-th. Throws EShapingError for one beyond the grid.
  bool Decide(const ThinningCandidate& candidate, std::uint64_t vertices_before);
  // Fetches ahead what Decide will read for a later candidate (see OccupiedCubes::Prefetch).
  void Prefetch(const ThinningCandidate& candidate, int step) const {
    if (!candidate.BeyondGrid) shaping_.Thinner().PrefetchCube(candidate.Cube, step);
  }

 private:
  // The texts of a vertex the crops and thinning keep.
  const Fields* Reshaped(const Fields& fields, const shaping::VertexTexts& texts,
                         const shaping::VertexValues& values);
  void Collect(const Fields& fields, const shaping::VertexTexts& texts, Extended z,
               std::uint64_t line);

  RunShaping& shaping_;
  Stage stage_;
  ThinningCandidates* candidates_ = nullptr;
  std::uint64_t asked_ = 0;
  char short_texts_[3][kShortText];
  std::string narrow_[3];  // texts longer than kShortText
  std::array<std::string, 3> reshaped_;
  std::u16string wide_[3];
  Fields out_;
};

}  // namespace pelmora
