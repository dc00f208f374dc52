// The vertex phase of a run: every line after the PLY header's end that holds three or more
// fields becomes one POINT (see VertexLineReader), and the extents are gathered from the
// unflipped values.
#pragma once

#include <span>
#include <string>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/input/line_source.h"
#include "conversion/run/point_extents.h"
#include "conversion/run/conversion_options.h"

namespace pelmora {

// Walks `first_lines`, then every further line of `rest`, once and in order. Lines up to the
// first that contains "end_header" (A-Z lower-cased) are the header; every later line is read
// by VertexLineReader. The POINTs go to `dxf` in the order of the lines, whatever the number
// of threads. The first fault in line order is thrown; an error of `rest` is passed on, after
// any fault of the lines before it.
PointExtents RunVertexPhase(std::span<const std::u16string> first_lines, LineSource& rest,
                            const ConversionOptions& options, DxfWriter& dxf);

}  // namespace pelmora
