// Reading body lines on worker threads: runs of whole lines taken from the source at once (still
// undecoded where the source offers them so, and decoded on the worker; or, where it cannot hand
// them out at once, lines copied one by one) form blocks, each read on a worker
// into its own bytes and extents, and the blocks are written in their order, so the document is
// byte for byte the one a single thread makes.
#pragma once

#include "conversion/dxf/dxf_writer.h"
#include "conversion/input/line_source.h"
#include "conversion/run/point_extents.h"
#include "conversion/run/conversion_options.h"

namespace pelmora {

// Reads every further line of `lines` as a body line on options.Process.Cores workers.
PointExtents ReadBodyOnWorkers(LineSource& lines, const ConversionOptions& options,
                               DxfWriter& dxf);

}  // namespace pelmora
