// A first reading of an input for what a drawing's header must say before its points, which a
// run streams after the header: the box that holds every entity (for $EXTMIN and $EXTMAX, so
// that "zoom extents" shows the drawing), and the classes and return numbers its points have (for
// the LAYER table). A run that needs it reads the input twice, so only a regular file can have it.
#pragma once

#include <bitset>
#include <optional>

#include "conversion/input/line_source.h"
#include "conversion/input/vertex_source.h"
#include "conversion/run/conversion_options.h"

namespace pelmora {

struct DrawingSurvey {
  // The smallest and largest x, y and z of every entity as the drawing holds it (the POINTs'
  // values with the flips, the reference frame's lines and circle), as doubles: the values read
  // from the texts at extended precision, the extreme ones rounded to the nearest double, which
  // is what a CAD program reads from the extreme texts.
  double Min[3] = {0, 0, 0};
  double Max[3] = {0, 0, 0};
  // The class values and return numbers of the vertices, where the reader keeps them (a source
  // asked to VertexSource::KeepAttributes).
  std::bitset<256> Classes;
  std::bitset<256> Returns;
};

// Reads the input as RunConversion with `options` would, the same vertices into the same frame,
// and writes nothing. nullopt where the run refuses the text's header. Throws what the run
// throws (a floating-point fault, the reader's error).
std::optional<DrawingSurvey> SurveyDrawing(LineSource& lines, const ConversionOptions& options);
DrawingSurvey SurveyDrawing(VertexSource& vertices, const ConversionOptions& options);

}  // namespace pelmora
