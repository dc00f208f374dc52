// Cutting one PLY line into fields: blanks (U+0001 to U+0020) or one comma separate fields,
// a field may be quoted with doubled quotes inside. One list is refilled for every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

class FieldList {
 public:
  // Empties the list and fills it with the fields of `line`, which ends at its end or at its
  // first U+0000. Example: u"1,,3" gives "1", "", "3"; u"1,2, " gives "1", "2".
  void AssignCommaText(std::u16string_view line);

  std::size_t Count() const { return ends_.size(); }
  // Field i (0-based, i < Count()); valid until the next AssignCommaText.
  std::u16string_view operator[](std::size_t i) const;

 private:
  std::u16string text_;             // the fields' characters, back to back
  std::vector<std::size_t> ends_;   // end of field i in text_
};

}  // namespace pelmora
