// Reading a reader's block of vertices into the drawing: one POINT per vertex, in order, and the
// extents, exactly as the window's run reads the lines "X Y Z" of the same vertices.
#pragma once

#include "conversion/dxf/dxf_writer.h"
#include "conversion/input/vertex_block.h"
#include "conversion/run/body_reading.h"
#include "conversion/run/vertex_line_reader.h"

namespace pelmora {

// Texts go through `reader` as a line's fields do. A binary value's POINT text is written
// straight from its shortest digits, and values are read only for the vertices that hold the
// largest and smallest of each coordinate: a value read from the shortest text of a binary value
// grows with that value, so those alone give the extents. Scaled decimals go the same way, from
// their units. A reader that hands its points out (VertexLineReader::HandPointsTo) has every
// vertex's values read for them. Safe on several threads at once, each with its own reader and writer.
void ReadVertexBlock(const VertexBlock& block, VertexLineReader& reader, BodyReading& reading,
                     DxfWriter& dxf);

}  // namespace pelmora
