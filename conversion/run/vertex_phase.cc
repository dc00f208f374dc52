#include "conversion/run/vertex_phase.h"

#include <string>

#include "conversion/input/header_check.h"
#include "conversion/run/vertex_block_reader.h"
#include "conversion/run/vertex_line_reader.h"
#include "conversion/run/vertex_workers.h"

namespace pelmora {

PointExtents RunVertexPhase(std::span<const std::u16string> first_lines, LineSource& rest,
                            const ConversionOptions& options, DxfWriter& dxf) {
  PointExtents extents;
  VertexLineReader reader(options.Choices.FlipY, options.Choices.FlipZ);
  bool body = false;
  for (const std::u16string& line : first_lines) {
    if (body) {
      reader.Read(line, extents, dxf);
    } else {
      body = LowerCasedContains(line, u"end_header");
    }
  }
  if (body && options.Process.Cores > 1) {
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

PointExtents RunVertexPhase(VertexSource& vertices, const ConversionOptions& options,
                            DxfWriter& dxf) {
  if (options.Process.Cores > 1) return ReadVerticesOnWorkers(vertices, options, dxf);
  PointExtents extents;
  VertexLineReader reader(options.Choices.FlipY, options.Choices.FlipZ);
  VertexBlock block;
  for (;;) {
    bool more;
    try {
      more = vertices.NextBlock(block, kVerticesPerBlock);
    } catch (...) {
      // The vertices before the reader's fault come first: a fault of theirs wins.
      ReadVertexBlock(block, reader, extents, dxf);
      throw;
    }
    if (!more) return extents;
    ReadVertexBlock(block, reader, extents, dxf);
  }
}

}  // namespace pelmora
