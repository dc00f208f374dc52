// The fields of one line of a text table of points, and the header line that names its columns.
// Blanks (spaces and tabs) separate fields, a run of them as one; so does the table's separator
// (a comma, or a semicolon in a table whose numbers have a decimal comma), the blanks around it
// included, and two separators with only blanks between them enclose an empty field.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pelmora {

// Example: the fields of " 1.5, 2 ,,x y" with separator ',' are "1.5", "2", "", "x" and "y".
class TableFieldCursor {
 public:
  TableFieldCursor(std::string_view line, char separator);

  // Sets `field` to the next field and returns true; false once the line has no more.
  bool Next(std::string_view& field);

 private:
  std::string_view line_;
  char separator_;
  std::size_t at_ = 0;
  bool after_separator_ = false;  // a separator was passed: a field follows, if only an empty one
};

// The columns (from 0) of x, y and z that a header line names: among its fields (separated as a
// data line's, by semicolons where it holds one, else by commas), x, y and z in either case,
// each possibly in double quotes; the first of each counts. nullopt when one is not named.
std::optional<std::array<std::size_t, 3>> HeaderColumns(std::string_view line);

}  // namespace pelmora
