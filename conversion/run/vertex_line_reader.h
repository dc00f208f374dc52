// Reading one body line of a PLY file: a line of three or more fields becomes one POINT. Fields
// are numbers with the full stop, whatever the user's locale.
#pragma once

#include <string>
#include <string_view>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/numbers/flipped_field.h"
#include "conversion/run/line_fields.h"
#include "conversion/run/body_reading.h"
#include "conversion/run/point_extents.h"
#include "conversion/run/point_filter.h"
#include "conversion/run/point_seam.h"

namespace pelmora {

// Reads body lines one at a time; one per thread, as it keeps the field list it refills.
class VertexLineReader {
 public:
  VertexLineReader(bool flip_y, bool flip_z) : flip_y_(flip_y), flip_z_(flip_z) {}

  // A line of three or more fields adds its POINT to `dxf` and its values to the extents;
  // any other line adds nothing. Each of X, Y, Z is read at most once: the value stored as a
  // double for the extents (EOverflow beyond the double range, before the POINT is made), read
  // only where it may be a new extreme or that large, and, when flipped and its digits do not
  // give the text alone, negated at full extended precision for the text. Unflipped texts are copied. The
  // line, its POINT and its coordinates that are not numbers are counted in the tally.
  void Read(std::u16string_view line, BodyReading& reading, DxfWriter& dxf);

  // Reads the line "X Y Z" of three ASCII texts that are each one field (no blank, comma or
  // quote), as Read would: a line longer than kMaxLineLength is read as far as the window's text
  // box would give it.
  void ReadTexts(std::string_view x, std::string_view y, std::string_view z,
                 BodyReading& reading, DxfWriter& dxf);

  bool FlipsY() const { return flip_y_; }
  bool FlipsZ() const { return flip_z_; }

  // Hands every POINT this reader (or ReadVertexBlock through it) makes to `observer`, as it is
  // made; nullptr, the default, hands out nothing. The observer outlives the reading.
  void HandPointsTo(const PointObserver* observer) { points_ = observer; }
  const PointObserver* PointsHandedTo() const { return points_; }

  // Asks `filter` about every vertex before its POINT is made (see point_filter.h): one it
  // leaves out is counted in the tally as Dropped and goes no further; one it keeps is read from
  // the texts it gives, as the line of those texts would be. nullptr, the default, asks none.
  void ShapeWith(PointFilter* filter) { filter_ = filter; }
  bool Shapes() const { return filter_ != nullptr; }

  // Reads the vertex of these x, y, z texts as Read reads a line of them as its first fields:
  // for a reader's block that a filter shapes.
  void ReadVertex(const std::u16string_view (&fields)[3], BodyReading& reading, DxfWriter& dxf) {
    ++reading.Tally.Lines;
    ReadFields(fields, reading, dxf);
  }
  // The same without counting a line: for a vertex whose line was counted where it was read.
  void ReadVertexFields(const std::u16string_view (&fields)[3], BodyReading& reading,
                        DxfWriter& dxf) {
    ReadFields(fields, reading, dxf);
  }

  // The extents' half of Read for the line "X Y Z" of three scanned numbers, for a caller that
  // writes the POINT itself from texts it knows (a binary body's values): adds the values to
  // `extents`. The extents need only be given the vertices holding the largest and smallest
  // values, since they depend on nothing else.
  static void IncludeValues(const ScannedField (&xyz)[3], PointExtents& extents);

 private:
  // The rest of Read, once the line's first three fields are known.
  void ReadFields(const std::u16string_view (&fields)[3], BodyReading& reading, DxfWriter& dxf) {
    if (filter_ == nullptr) return AddFields(fields, reading, dxf);
    const PointFilter::Fields* shaped = filter_->Shape(fields, reading.Tally.Lines);
    if (shaped == nullptr) {
      ++reading.Tally.Dropped;
      return;
    }
    AddFields(*shaped, reading, dxf);
  }
  // The POINT, the extents and the tally of a vertex of these fields.
  void AddFields(const std::u16string_view (&fields)[3], BodyReading& reading, DxfWriter& dxf);

  bool flip_y_;
  bool flip_z_;
  const PointObserver* points_ = nullptr;
  PointFilter* filter_ = nullptr;
  FieldList fields_;
  std::u16string wide_;  // texts widened for ReadTexts
};

}  // namespace pelmora
