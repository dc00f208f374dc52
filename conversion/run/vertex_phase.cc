#include "conversion/run/vertex_phase.h"

#include <cstddef>
#include <string>

#include "conversion/run/header_check.h"
#include "conversion/run/vertex_line_reader.h"
#include "conversion/run/vertex_workers.h"

namespace pelmora {
namespace {

// The lines taken at once from a source that hands out unmade lines.
constexpr std::size_t kRawChunkUnits = std::size_t{1} << 18;

}  // namespace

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
  std::string raw;
  for (;;) {
    // A source that makes its lines from something else reads them itself, cheaper.
    if (body && rest.NextRawChunk(raw, kRawChunkUnits)) {
      rest.ReadRawChunk(raw, reader, extents, dxf);
      continue;
    }
    if (!rest.Next(line)) break;
    if (body) {
      reader.Read(line, extents, dxf);
    } else {
      body = LowerCasedContains(line, u"end_header");
    }
  }
  return extents;
}

}  // namespace pelmora
