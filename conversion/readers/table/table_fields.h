// The fields of one line of a text table of points, and the header line that names its columns.
// Blanks (spaces and tabs) separate fields, a run of them as one; so does the table's separator
// (a comma, or a semicolon in a table whose numbers have a decimal comma), the blanks around it
// included, and two separators with only blanks between them enclose an empty field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/numbers/coordinate_text.h"

namespace pelmora {

// Example: the fields of " 1.5, 2 ,,x y" with separator ',' are "1.5", "2", "", "x" and "y".
// Each field is also told a decimal number or not as it is passed, so a line is read once.
class TableFieldCursor {
 public:
  // `separator` is ',' or ';'.
  TableFieldCursor(std::string_view line, char separator);

  // Sets `field` to the next field and returns true; false once the line has no more.
  bool Next(std::string_view& field);

  // Whether the field Next set last is a decimal number as IsDecimalWord says, with the ','
  // of a table separated by ';' taken as its decimal point.
  bool FieldIsDecimal() const { return decimal_; }

  // Whether that field is the text of a scaled decimal, its decimal point aside: a "-" at most,
  // no leading zero, digits after a point, at most 18 digits, not a negative zero ("-12.50",
  // "0.000"; not "+1", "012", ".5", "5.", "-0.0" or "1e5"); and if so, that decimal.
  bool FieldIsScaled() const { return scaled_; }
  ScaledDecimal FieldDecimal() const { return value_; }

 private:
  std::string_view line_;
  const void* steps_;  // how each byte moves the reading of a field (see the .cc)
  char point_;         // the decimal point besides ".": the decimal comma of a table of ";"
  std::size_t at_ = 0;
  bool after_separator_ = false;  // a separator was passed: a field follows, if only an empty one
  bool decimal_ = false;
  bool scaled_ = false;
  ScaledDecimal value_;
};

// The columns (from 0) of x, y and z that a header line names: among its fields (separated as a
// data line's, by semicolons where it holds one, else by commas), x, y and z in either case,
// each possibly in double quotes; the first of each counts. nullopt when one is not named.
std::optional<std::array<std::size_t, 3>> HeaderColumns(std::string_view line);

// The columns of red, green and blue that a header line names, as HeaderColumns finds x, y and
// z: fields "r", "g" and "b" or "red", "green" and "blue", in any case; nullopt unless all three.
std::optional<std::array<std::size_t, 3>> ColourColumns(std::string_view line);

}  // namespace pelmora
