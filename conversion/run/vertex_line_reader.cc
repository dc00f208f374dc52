#include "conversion/run/vertex_line_reader.h"

#include <limits>

#include "conversion/input/line_source.h"
#include "conversion/numbers/flipped_field.h"
#include "conversion/numbers/float_ops.h"
#include "conversion/numbers/format_number.h"

namespace pelmora {
namespace {

// Whether the value of `field`, stored as a double, may lie outside (low, high), or overflow the
// doubles: unless the double nearest to it lies strictly inside, one unit in the last place
// away at most, it is read. A text that is not a number has the value 0, which every extent
// holds already.
bool MayLieOutside(const FieldReading& field, double low, double high) {
  if (!field.is_number) return false;
  return !(field.has_nearest && field.nearest > low && field.nearest < high);
}

// The extents' half of ReadFields: the values are read only when one may be a new extreme or
// beyond the doubles (EOverflow), so that the extents are those of every value read.
void IncludeReadings(const FieldReading& x, const FieldReading& y, const FieldReading& z,
                     PointExtents& extents) {
  if (MayLieOutside(x, extents.MinX, extents.MaxX) ||
      MayLieOutside(y, extents.MinY, extents.MaxY) ||
      MayLieOutside(z, -std::numeric_limits<double>::infinity(), extents.MaxZ)) {
    const double stored_x = StoreAsDouble(x.Value());
    const double stored_y = StoreAsDouble(y.Value());
    const double stored_z = StoreAsDouble(z.Value());
    extents.Include(stored_x, stored_y, stored_z);
  }
}

}  // namespace

void VertexLineReader::Read(std::u16string_view line, BodyReading& reading, DxfWriter& dxf) {
  ++reading.Tally.Lines;
  std::u16string_view fields[3];
  const int plain = CutPlainFields(line, fields, 3);
  // Only a line that is not plain pays for the copying splitter. The views taken from it hold
  // through ReadFields, which does not refill the list.
  if (plain < 0) {
    fields_.AssignCommaText(line);
    if (fields_.Count() < 3) return;
    for (int i = 0; i < 3; ++i) fields[i] = fields_[i];
  } else if (plain < 3) {
    return;
  }
  ReadFields(fields, reading, dxf);
}

void VertexLineReader::ReadTexts(std::string_view x, std::string_view y, std::string_view z,
                                 BodyReading& reading, DxfWriter& dxf) {
  const std::size_t length = x.size() + y.size() + z.size() + 2;
  wide_.resize(length);
  char16_t* p = wide_.data();
  const std::string_view texts[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    if (axis > 0) *p++ = u' ';
    // The cast keeps a byte above 127 from being sign-extended where char is signed.
    for (const char c : texts[axis]) *p++ = static_cast<unsigned char>(c);
  }
  const std::u16string_view line(wide_);
  if (length > kMaxLineLength) {
    // The box would give only the line's beginning: its fields are read as Read reads them.
    BodyTally& tally = reading.Tally;
    // This line is not counted yet, hence the 1; Read counts it just below.
    if (tally.CutLines++ == 0) tally.FirstCutLine = tally.Lines + 1;
    Read(line.substr(0, kMaxLineLength), reading, dxf);
    return;
  }
  // For 1.5, 2 and -3 the line has 8 units, and the fields start at 0, 4 and 6.
  const std::u16string_view fields[3] = {line.substr(0, x.size()),
                                         line.substr(x.size() + 1, y.size()),
                                         line.substr(x.size() + y.size() + 2, z.size())};
  ++reading.Tally.Lines;
  ReadFields(fields, reading, dxf);
}

void VertexLineReader::AddFields(const std::u16string_view (&fields)[3], BodyReading& reading,
                                 DxfWriter& dxf) {
  const FieldReading x(fields[0]);
  const FieldReading y(fields[1]);
  const FieldReading z(fields[2]);
  IncludeReadings(x, y, z, reading.Extents);
  BodyTally& tally = reading.Tally;
  const int not_numbers = !x.is_number + !y.is_number + !z.is_number;
  if (not_numbers > 0) {
    if (tally.NotNumbers == 0) tally.FirstNotNumberLine = tally.Lines;
    tally.NotNumbers += static_cast<std::uint64_t>(not_numbers);
  }
  ++tally.Points;

  char16_t flipped_y[kMaxFormattedLength];
  char16_t flipped_z[kMaxFormattedLength];
  const std::u16string_view y_text =
      flip_y_ ? std::u16string_view(flipped_y, FormatFlippedField(y, flipped_y)) : fields[1];
  const std::u16string_view z_text =
      flip_z_ ? std::u16string_view(flipped_z, FormatFlippedField(z, flipped_z)) : fields[2];
  AddPoint(dxf, fields[0], y_text, z_text);
  if (points_ != nullptr) {
    (*points_)(SeamPoint{x.Value(), flip_y_ ? -y.Value() : y.Value(),
                         flip_z_ ? -z.Value() : z.Value(), fields[0], fields[1], fields[2]});
  }
}

void VertexLineReader::IncludeValues(const ScannedField (&xyz)[3], PointExtents& extents) {
  // All three are stored before Include, so an overflow leaves the extents unchanged.
  const double x = StoreAsDouble(NumberValueSettingFlags(xyz[0].number, 0));
  const double y = StoreAsDouble(NumberValueSettingFlags(xyz[1].number, 0));
  const double z = StoreAsDouble(NumberValueSettingFlags(xyz[2].number, 0));
  extents.Include(x, y, z);
}

}  // namespace pelmora
