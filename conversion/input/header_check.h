// Recognising the header of an ASCII PLY file whose one element, vertex, has three
// properties: the fixed shape of its lines 0, 1, 2 and 6. Letters are compared after
// lower-casing A to Z only; every other character stands as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// The number of lines the header check looks at; a text with fewer lines is refused.
inline constexpr std::size_t kHeaderLineCount = 8;

// Whether `line` with A-Z lower-cased contains `lower_needle` (itself lower case).
bool LowerCasedContains(std::u16string_view line, std::u16string_view lower_needle);

// Whether the first eight lines of a text begin an accepted PLY file.
bool PlyHeaderAccepted(const std::u16string (&first_lines)[kHeaderLineCount]);

// Whether line `index` (from 0) alone makes the check fail, whatever the other lines are: a text
// is accepted exactly when it has eight lines and none of them does. Lets a reader decide as
// soon as a line refuses, without reading on.
bool HeaderLineRefuses(std::size_t index, std::u16string_view line);

}  // namespace pelmora
