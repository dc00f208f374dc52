#include "conversion/run/vertex_phase.h"

#include <optional>
#include <string>

#include "conversion/input/header_check.h"
#include "conversion/run/vertex_block_reader.h"
#include "conversion/run/vertex_line_reader.h"
#include "conversion/run/vertex_workers.h"

namespace pelmora {

namespace {

// Whether the vertices may be read on several workers: not for a shaping that must read them on
// one thread, nor for one that thins with an observer, which would be handed the points of the
// thinning's blocks out of their turn, or with points on layers or in colours, whose attributes
// the thinning's blocks do not carry to the run's thread.
bool OnWorkers(const ConversionOptions& options, const DxfWriter& dxf) {
  if (options.Process.Cores <= 1) return false;
  if (!options.Shaping) return true;
  return !options.Shaping->SingleThreaded() &&
         !(options.Shaping->Thins() && (options.Points || dxf.Style().PointsDiffer()));
}

}  // namespace

BodyReading RunVertexPhase(std::span<const std::u16string> first_lines, LineSource& rest,
                           const ConversionOptions& options, DxfWriter& dxf) {
  BodyReading reading;
  VertexLineReader reader(options.Choices.FlipY, options.Choices.FlipZ);
  if (options.Points) reader.HandPointsTo(&options.Points);
  std::optional<PointFilter> filter;
  if (options.Shaping) reader.ShapeWith(&filter.emplace(*options.Shaping));
  bool body = false;
  // A header line is counted as a line of the text, and read no further.
  auto header_line = [&](std::u16string_view line) {
    ++reading.Tally.Lines;
    body = LowerCasedContains(line, u"end_header");
  };
  for (const std::u16string& line : first_lines) {
    if (body) {
      reader.Read(line, reading, dxf);
    } else {
      header_line(line);
    }
  }
  if (body && OnWorkers(options, dxf)) {
    reading.Merge(ReadBodyOnWorkers(rest, options, dxf));
    return reading;
  }
  std::u16string_view line;
  while (rest.Next(line)) {
    if (body) {
      reader.Read(line, reading, dxf);
    } else {
      header_line(line);
    }
  }
  return reading;
}

BodyReading RunVertexPhase(VertexSource& vertices, const ConversionOptions& options,
                           DxfWriter& dxf) {
  if (OnWorkers(options, dxf)) return ReadVerticesOnWorkers(vertices, options, dxf);
  BodyReading reading;
  VertexLineReader reader(options.Choices.FlipY, options.Choices.FlipZ);
  if (options.Points) reader.HandPointsTo(&options.Points);
  std::optional<PointFilter> filter;
  if (options.Shaping) reader.ShapeWith(&filter.emplace(*options.Shaping));
  VertexBlock block;
  for (;;) {
    bool more;
    try {
      more = vertices.NextBlock(block, kVerticesPerBlock);
    } catch (...) {
      // The vertices before the reader's fault come first: a fault of theirs wins.
      ReadVertexBlock(block, reader, reading, dxf);
      throw;
    }
    if (!more) return reading;
    ReadVertexBlock(block, reader, reading, dxf);
  }
}

}  // namespace pelmora
