// The shortest text of a float or a double that reads back to the same value: byte for byte what
// std::to_chars(first, last, value) writes without a format argument.
// Digits are found with the Schubfach method (Raffaello Giulietti, "The Schubfach way to render
// doubles"); the text is fixed or scientific, whichever is shorter (fixed on a tie), exponents
// of at least two digits ("1e-05"), and a fixed integer written with all its exact digits.
#pragma once

#include <cstddef>

namespace pelmora {

// Longest text either function writes ("-2.2250738585072014e-308" has 24 characters).
inline constexpr std::size_t kShortestTextMax = 24;

// Writes `value` at `out`, which must have room for kShortestTextMax characters, and returns the
// end of the text. A NaN is written "nan" (or "-nan"), an infinity "inf" (or "-inf").
char* WriteShortest(char* out, float value);
char* WriteShortest(char* out, double value);

}  // namespace pelmora
