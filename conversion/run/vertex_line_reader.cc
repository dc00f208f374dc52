#include "conversion/run/vertex_line_reader.h"

#include "conversion/numbers/flipped_field.h"
#include "conversion/numbers/float_ops.h"
#include "conversion/numbers/format_number.h"

namespace pelmora {

void VertexLineReader::Read(std::u16string_view line, PointExtents& extents, DxfWriter& dxf) {
  std::u16string_view fields[3];
  const int plain = CutPlainFields(line, fields, 3);
  if (plain < 0) {
    fields_.AssignCommaText(line);
    if (fields_.Count() < 3) return;
    for (int i = 0; i < 3; ++i) fields[i] = fields_[i];
  } else if (plain < 3) {
    return;
  }
  const FieldReading x(fields[0]);
  const double stored_x = StoreAsDouble(x.value);
  const FieldReading y(fields[1]);
  const double stored_y = StoreAsDouble(y.value);
  const FieldReading z(fields[2]);
  const double stored_z = StoreAsDouble(z.value);
  extents.Include(stored_x, stored_y, stored_z);

  char16_t flipped_y[kMaxFormattedLength];
  char16_t flipped_z[kMaxFormattedLength];
  const std::u16string_view y_text =
      flip_y_ ? std::u16string_view(flipped_y, FormatFlippedField(y, flipped_y)) : fields[1];
  const std::u16string_view z_text =
      flip_z_ ? std::u16string_view(flipped_z, FormatFlippedField(z, flipped_z)) : fields[2];
  AddPoint(dxf, fields[0], y_text, z_text);
}

void VertexLineReader::IncludeValues(const ScannedField (&xyz)[3], PointExtents& extents) {
  const double x = StoreAsDouble(NumberValueSettingFlags(xyz[0].number, 0));
  const double y = StoreAsDouble(NumberValueSettingFlags(xyz[1].number, 0));
  const double z = StoreAsDouble(NumberValueSettingFlags(xyz[2].number, 0));
  extents.Include(x, y, z);
}

}  // namespace pelmora
