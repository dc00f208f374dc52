// Reading the body on worker threads: runs of whole lines taken from the source at once (or,
// where it cannot hand them out so, lines copied one by one), or a reader's blocks of vertices,
// each read on a worker into its own bytes and extents; the blocks are written in their order,
// so the document is byte for byte the one a single thread makes.
#pragma once

#include "conversion/dxf/dxf_writer.h"
#include "conversion/input/line_source.h"
#include "conversion/input/vertex_source.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/body_reading.h"

namespace pelmora {

// Reads every further line of `lines` as a body line on options.Process.Cores workers.
BodyReading ReadBodyOnWorkers(LineSource& lines, const ConversionOptions& options, DxfWriter& dxf);

// Reads every vertex of `vertices` on options.Process.Cores workers.
BodyReading ReadVerticesOnWorkers(VertexSource& vertices, const ConversionOptions& options,
                                  DxfWriter& dxf);

// The vertices a reader is asked for at once.
inline constexpr std::size_t kVerticesPerBlock = 8192;

}  // namespace pelmora
