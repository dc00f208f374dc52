// Non-spacing marks (general category Mn), which join the character before them: a field of a
// line never ends on one. The table is the Unicode data of the ICU the project builds with.
#pragma once

namespace pelmora {

// Whether a code unit of the table is a non-spacing mark; a surrogate never is.
bool IsNonSpacingMarkInTable(char16_t c);

// Below U+0300 there is no non-spacing mark, so ASCII never looks in the table.
inline bool IsNonSpacingMark(char16_t c) { return c >= 0x0300 && IsNonSpacingMarkInTable(c); }

}  // namespace pelmora
