// The DXF text of a binary PLY coordinate. The run reads such a coordinate as the shortest text
// of its value (an integer's decimal text): it writes that text as it stands or, flipped, the
// general-format text of its negation. Here both come straight from the value's shortest digits,
// without making, reading and writing a text in between; a value whose digits do not give the
// flipped text by themselves goes the long way, through what the run does with a line's field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora {

// Room for any text below: a shortest text takes at most 24 characters, a general-format one 23.
inline constexpr std::size_t kMaxCoordinateText = 32;

// Writes the text of `value` at `out` (ASCII, room for kMaxCoordinateText characters) and
// returns its length. `value` is finite.
std::size_t WriteCoordinateText(float value, bool flip, char* out);
std::size_t WriteCoordinateText(double value, bool flip, char* out);
std::size_t WriteCoordinateText(std::int64_t value, bool flip, char* out);

}  // namespace pelmora
