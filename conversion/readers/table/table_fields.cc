#include "conversion/readers/table/table_fields.h"

namespace pelmora {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TableFieldCursor::TableFieldCursor(std::string_view line, char separator)
    : line_(line), separator_(separator) {
  while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
}

bool TableFieldCursor::Next(std::string_view& field) {
  if (at_ == line_.size() && !after_separator_) return false;
  const std::size_t start = at_;
  while (at_ < line_.size() && !IsBlank(line_[at_]) && line_[at_] != separator_) ++at_;
  field = line_.substr(start, at_ - start);
  // What follows the field: blanks, at most one separator, and blanks again.
  while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
  after_separator_ = at_ < line_.size() && line_[at_] == separator_;
  if (after_separator_) {
    ++at_;
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
  }
  return true;
}

std::optional<std::array<std::size_t, 3>> HeaderColumns(std::string_view line) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::array<std::size_t, 3> columns = {kNone, kNone, kNone};
  // Columns are counted as a data line of the same separator counts its fields.
  TableFieldCursor fields(line, line.find(';') != std::string_view::npos ? ';' : ',');
  std::string_view word;
  for (std::size_t column = 0; fields.Next(word); ++column) {
    if (word.size() == 3 && word.front() == '"' && word.back() == '"') word = word.substr(1, 1);
    if (word.size() != 1) continue;
    const char lower = static_cast<char>(word[0] | 0x20);  // a letter's lower case
    if (lower >= 'x' && lower <= 'z' && columns[lower - 'x'] == kNone) {
      columns[lower - 'x'] = column;
    }
  }
  for (const std::size_t column : columns) {
    if (column == kNone) return std::nullopt;
  }
  return columns;
}

}  // namespace pelmora
