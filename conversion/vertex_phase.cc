/*
 * Passes body lines to the vertex reader, first_lines before rest; one flag carries the header's
 * end from the first loop into the second.
 */
#include "conversion/vertex_phase.h"

#include "conversion/ply_header.h"
#include "conversion/vertex_line_reader.h"
#include "conversion/vertex_workers.h"

namespace pelmora {

PointExtents RunVertexPhase(std::span<const std::u16string> first_lines, LineSource& rest,
                            const VertexPhaseOptions& options, DxfWriter& dxf) {
  PointExtents extents;
  VertexLineReader reader(options.FlipY, options.FlipZ);
  bool body = false;
  for (const std::u16string& line : first_lines) {
    if (body) {
      reader.Read(line, extents, dxf);
    } else {
      body = LowerCasedContains(line, u"end_header");
    }
  }
  // Workers start only when the header ended within first_lines; otherwise this thread reads
  // everything, whatever Threads says. Merging keeps the extents gathered above.
  if (body && options.Threads > 1) {
    extents.Merge(ReadBodyOnWorkers(rest, options, dxf));
    return extents;
  }
  std::u16string_view line;
  while (rest.Next(line)) {
    if (body) {
      reader.Read(line, extents, dxf);
    } else {
      body = LowerCasedContains(line, u"end_header");
    }
  }
  return extents;
}

}  // namespace pelmora
