// The vertex phase of a run: every vertex becomes one POINT, in order, and the extents are
// gathered from the unflipped values, with the counts the notes need. The window's text hands its lines, of which those after
// the header are read by VertexLineReader; a reader hands its vertices.
#pragma once

#include <span>
#include <string>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/input/line_source.h"
#include "conversion/input/vertex_source.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/body_reading.h"

namespace pelmora {

// Walks `first_lines`, then every further line of `rest`, once and in order. Lines up to the
// first that contains "end_header" (A-Z lower-cased) are the header; every later line is read
// by VertexLineReader. The POINTs go to `dxf` in the order of the lines, whatever the number
// of threads. The first fault in line order is thrown; an error of `rest` is passed on, after
// any fault of the lines before it.
BodyReading RunVertexPhase(std::span<const std::u16string> first_lines, LineSource& rest,
                           const ConversionOptions& options, DxfWriter& dxf);

// Reads every vertex of `vertices` as the line "X Y Z" of a body, with the same guarantees.
BodyReading RunVertexPhase(VertexSource& vertices, const ConversionOptions& options,
                           DxfWriter& dxf);

}  // namespace pelmora
