#include "conversion/run/drawing_survey.h"

#include <cmath>
#include <string>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/files/byte_sink.h"
#include "conversion/input/header_check.h"
#include "conversion/numbers/fp_flags.h"
#include "conversion/run/reference_frame.h"
#include "conversion/run/vertex_phase.h"

namespace pelmora {
namespace {

class DiscardingSink : public ByteSink {
 public:
  void Write(std::string_view) override {}
};

// The extended box of the values handed to it.
struct ValueBox {
  bool Empty = true;
  Extended Min[3] = {0, 0, 0};
  Extended Max[3] = {0, 0, 0};

  void Include(const Extended (&xyz)[3]) {
    for (int axis = 0; axis < 3; ++axis) {
      if (Empty || xyz[axis] < Min[axis]) Min[axis] = xyz[axis];
      if (Empty || xyz[axis] > Max[axis]) Max[axis] = xyz[axis];
    }
    Empty = false;
  }
};

// A source that notes the classes and return numbers of the blocks it passes on.
class NotingVertices : public VertexSource {
 public:
  NotingVertices(VertexSource& vertices, DrawingSurvey& survey)
      : vertices_(vertices), survey_(survey) {}

  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override {
    const bool more = vertices_.NextBlock(block, max_vertices);
    for (const PointAttributes& point : block.Attributes) {
      survey_.Classes.set(point.Class);
      survey_.Returns.set(point.Return);
    }
    return more;
  }
  std::uint64_t LeftOut() const override { return vertices_.LeftOut(); }

 private:
  VertexSource& vertices_;
  DrawingSurvey& survey_;
};

// Runs `read_vertices` with a writer that keeps nothing and an observer of every POINT, then
// adds the frame the run would draw.
template <class ReadVertices>
void Survey(const ConversionOptions& given, DrawingSurvey& survey, ReadVertices read_vertices) {
  FpFlagsGuard caller_flags;
  ConversionOptions options = given;
  options.Style = DxfStyle();  // the look changes no value
  ValueBox box;
  options.Points = [&box](const SeamPoint& point) { box.Include({point.X, point.Y, point.Z}); };
  DiscardingSink nowhere;
  DxfWriter dxf(options.Process.CodePage, options.Style, &nowhere);
  const double pitch = ReadPitch(options.Choices.PitchText, PitchFormat(options));
  const BodyReading body = read_vertices(options, dxf);
  const ReferenceFrame frame = SizeReferenceFrame(body.Extents, pitch, options.Choices.FlipZ);

  // The frame's lines reach the half widths (and, with the grid, the lines at the counts times
  // the pitch, the same extended products); its circle the pitch about the origin; its pole and
  // planes lie between 0 and the level.
  Extended reach_x = std::fabs(frame.CountX * static_cast<Extended>(frame.Pitch));
  Extended reach_y = std::fabs(frame.CountY * static_cast<Extended>(frame.Pitch));
  reach_x = std::fmax(reach_x, std::fabs(static_cast<Extended>(frame.HalfX)));
  reach_y = std::fmax(reach_y, std::fabs(static_cast<Extended>(frame.HalfY)));
  const Extended radius = std::fabs(static_cast<Extended>(frame.Pitch));
  reach_x = std::fmax(reach_x, radius);
  reach_y = std::fmax(reach_y, radius);
  box.Include({-reach_x, -reach_y, 0});
  box.Include({reach_x, reach_y, static_cast<Extended>(frame.Level)});
  for (int axis = 0; axis < 3; ++axis) {
    survey.Min[axis] = static_cast<double>(box.Min[axis]);
    survey.Max[axis] = static_cast<double>(box.Max[axis]);
  }
}

}  // namespace

std::optional<DrawingSurvey> SurveyDrawing(LineSource& lines, const ConversionOptions& options) {
  std::u16string first_lines[kHeaderLineCount];
  std::size_t count = 0;
  std::u16string_view line;
  while (count < kHeaderLineCount && lines.Next(line)) first_lines[count++].assign(line);
  if (count < kHeaderLineCount || !PlyHeaderAccepted(first_lines)) return std::nullopt;
  DrawingSurvey survey;
  Survey(options, survey, [&](const ConversionOptions& surveying, DxfWriter& dxf) {
    return RunVertexPhase(first_lines, lines, surveying, dxf);
  });
  return survey;
}

DrawingSurvey SurveyDrawing(VertexSource& vertices, const ConversionOptions& options) {
  DrawingSurvey survey;
  NotingVertices noting(vertices, survey);
  Survey(options, survey, [&](const ConversionOptions& surveying, DxfWriter& dxf) {
    return RunVertexPhase(noting, surveying, dxf);
  });
  return survey;
}

}  // namespace pelmora
