// The DXF text of a binary PLY coordinate. The run reads such a coordinate as the shortest text
// of its value (an integer's decimal text): it writes that text as it stands or, flipped, the
// general-format text of its negation. Here both come straight from the value's shortest digits,
// without making, reading and writing a text in between; a value whose digits do not give the
// flipped text by themselves goes the long way, through what the run does with a line's field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/numbers/flipped_field.h"
#include "conversion/numbers/shortest_float.h"

namespace pelmora {

// Room for any text below: a shortest text takes at most 24 characters, a general-format one 23,
// a scaled decimal 21.
inline constexpr std::size_t kMaxCoordinateText = 32;
static_assert(kShortestTextMax <= kMaxCoordinateText);

// A decimal with a fixed number of decimals: Units × 10^-Decimals, Decimals from 0 to 18. Its
// text has all its decimals, as a scale of 10^-Decimals gives them: "-0.050", "12", "0.000".
struct ScaledDecimal {
  std::int64_t Units = 0;
  int Decimals = 0;
};

// Writes the line field of `value` at `out` (room for kMaxCoordinateText characters): the
// shortest text of a float or double, the decimal text of an integer, the text of a scaled
// decimal. Returns its length and sets `parts`. `value` is finite.
std::size_t WriteFieldText(float value, char* out, ShortestTextParts& parts);
std::size_t WriteFieldText(double value, char* out, ShortestTextParts& parts);
std::size_t WriteFieldText(std::int64_t value, char* out, ShortestTextParts& parts);
std::size_t WriteFieldText(ScaledDecimal value, char* out, ShortestTextParts& parts);

// The field `text` (of `length` characters, its parts where `parts` says) as a line's field:
// widened into `wide` (room for kMaxCoordinateText), with the scan ScanNumber would make of it.
ScannedField WidenField(const char* text, std::size_t length, const ShortestTextParts& parts,
                        char16_t* wide);

// Writes the DXF text of `value` at `out` (ASCII, room for kMaxCoordinateText characters) and
// returns its length. `value` is finite.
std::size_t WriteCoordinateText(float value, bool flip, char* out);
std::size_t WriteCoordinateText(double value, bool flip, char* out);
std::size_t WriteCoordinateText(std::int64_t value, bool flip, char* out);
std::size_t WriteCoordinateText(ScaledDecimal value, bool flip, char* out);

}  // namespace pelmora
