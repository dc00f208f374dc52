// The vertex phase of a run: every line after the PLY header's end that holds three or more
// fields becomes one POINT, and the extents are gathered from the unflipped values. Fields are
// numbers with the full stop, whatever the user's locale.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "conversion/dxf_writer.h"
#include "conversion/line_fields.h"
#include "conversion/line_source.h"
#include "conversion/point_extents.h"

namespace pelmora {

// Reads body lines one at a time; one per thread, as it keeps the field list it refills.
class VertexLineReader {
 public:
  VertexLineReader(bool flip_y, bool flip_z) : flip_y_(flip_y), flip_z_(flip_z) {}

  // A line of three or more fields adds its POINT to `dxf` and its values to `extents`;
  // any other line adds nothing. Each of X, Y, Z is read once: the value stored as a double
  // for the extents (EOverflow beyond the double range, before the POINT is made) and, when
  // flipped, negated at full extended precision for the text. Unflipped texts are copied.
  void Read(std::u16string_view line, PointExtents& extents, DxfWriter& dxf);

 private:
  bool flip_y_;
  bool flip_z_;
  FieldList fields_;
};

struct VertexPhaseOptions {
  bool FlipY = true;
  bool FlipZ = true;
  unsigned Threads = 1;  // more than 1: blocks of lines are read on that many workers
  int CodePage = 1252;
};

// Walks `first_lines`, then every further line of `rest`, once and in order. Lines up to the
// first that contains "end_header" (A-Z lower-cased) are the header; every later line is read
// by VertexLineReader. The POINTs go to `dxf` in the order of the lines, whatever the number
// of threads. The first fault in line order is thrown; an error of `rest` is passed on, after
// any fault of the lines before it.
PointExtents RunVertexPhase(std::span<const std::u16string> first_lines, LineSource& rest,
                            const VertexPhaseOptions& options, DxfWriter& dxf);

}  // namespace pelmora
