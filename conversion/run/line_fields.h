// Cutting one PLY line into fields: blanks (U+0001 to U+0020) or one comma separate fields,
// a field may be quoted with doubled quotes inside. One list is refilled for every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The first `wanted` fields of a line, when the line up to the end of them is plain: every
// unit below U+0300 (so no mark or surrogate can join a blank) and no comma or quote. There
// blanks alone separate fields, each field is a run of other units, and later units cannot
// change earlier fields, so the views into `line` are exactly the fields AssignCommaText
// would copy. Returns how many were found (fewer only at the line's end), or -1 when the line
// is not plain up to there.
int CutPlainFields(std::u16string_view line, std::u16string_view* fields, int wanted);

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
