// What a view of the drawing keeps of a cloud instead of its points: the count, the extents the
// run sizes its frame by, the points' own bounds, density images of X/Y, X/Z and Y/Z, and the
// bytes the POINT records take with and without each flip. All of it is of the unflipped
// values, so a flip changes what is shown and the size without a second reading.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/point_extents.h"
#include "conversion/run/point_seam.h"
#include "conversion/text/code_page.h"
#include "conversion/view/density_raster.h"

namespace pelmora {

// The bounds of the points themselves along one axis, unflipped; meaningful once there is one.
struct AxisBounds {
  double Min = 0;
  double Max = 0;
};

struct CloudSummary {
  // Whether the text's header is one the run converts; nothing else is filled in otherwise.
  bool Accepted = false;
  std::uint64_t Points = 0;  // the POINTs the run writes
  PointExtents Extents;      // as the run gathers them for its frame
  AxisBounds X, Y, Z;
  DensityRaster Plan;   // X across, Y up
  DensityRaster Front;  // X across, Z up
  DensityRaster Side;   // Y across, Z up
  // The bytes of the document before its first POINT, of the POINT records unflipped, and what
  // flipping Y or Z adds to the latter (less than 0 where flipping drops more minus signs than
  // it adds).
  std::uint64_t BeginningBytes = 0;
  std::uint64_t PointBytes = 0;
  std::int64_t FlipYBytes = 0;
  std::int64_t FlipZBytes = 0;
};

// Gathers a summary from the points a run hands to its seam (a run with no flip).
class CloudSummaryBuilder {
 public:
  CloudSummaryBuilder(CloudSummary& summary, int code_page);
  ~CloudSummaryBuilder();

  void Add(const SeamPoint& point);

 private:
  // The bytes `text` takes in the DXF as it stands, and flipped.
  std::int64_t FlipDelta(std::u16string_view text);

  CloudSummary& summary_;
  int code_page_number_;
  std::unique_ptr<CodePage> code_page_;  // made on the first text that is not ASCII
  std::string encoded_;
};

// Reads the window's text as "to DXF" converts it: the header checked as the run checks it,
// then the vertex phase with `process`'s cores and code page and every point summarised; no
// file is written. `cancel_point`, if set, is called now and then and may throw to stop. Throws
// the faults the run would throw and what `lines` throws.
CloudSummary SummariseText(LineSource& lines, const ProcessSettings& process,
                           const std::function<void()>& cancel_point = {});

}  // namespace pelmora
