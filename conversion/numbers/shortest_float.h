// The shortest text of a float or a double that reads back to the same value: byte for byte what
// std::to_chars(first, last, value) writes without a format argument.
// Digits are found with the Schubfach method (Raffaello Giulietti, "The Schubfach way to render
// doubles"); the text is fixed or scientific, whichever is shorter (fixed on a tie), exponents
// of at least two digits ("1e-05"), and a fixed integer written with all its exact digits.
// std::to_chars of GCC 12 writes the same texts, but with it whole runs took 11 to 44 % longer on
// binary PLY floats and doubles and on LAS files of scale 0.00025 (bench/cli_bench.sh --against,
// 5M points, 2 cores): it is the reference of the tests, and the digits are found here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora {

// Longest text either function writes ("-2.2250738585072014e-308" has 24 characters).
inline constexpr std::size_t kShortestTextMax = 24;

// Where the parts of a finite value's text lie, as offsets from the text's start (a "-" comes
// first): the digits before the point and those after it (an empty range at integer_end when
// there is no point), and the exponent's value (0 when there is none). So "-1.25e-07" has
// integer digits [1, 2), fraction digits [3, 5) and exponent -7.
struct ShortestTextParts {
  int integer_begin = 0;
  int integer_end = 0;
  int fraction_begin = 0;
  int fraction_end = 0;
  int exponent = 0;
};

// Writes `value` at `out`, which must have room for kShortestTextMax characters, and returns the
// end of the text; for a finite value, sets `parts`. A NaN is written "nan" (or "-nan"), an
// infinity "inf" (or "-inf").
char* WriteShortest(char* out, float value, ShortestTextParts& parts);
char* WriteShortest(char* out, double value, ShortestTextParts& parts);

// A finite value that is not zero as ±digits × 10^exponent, with the fewest digits that read
// back to it (no trailing zeros). These are the digits of its text, except for a value written as
// an integer (fixed notation without a point), which shows its own exact digits: those may
// differ from digits × 10^exponent, and `exact_digits_differ` says so.
struct ShortestDecimal {
  bool negative = false;
  std::uint64_t digits = 0;
  int count = 0;  // of `digits`
  int exponent = 0;
  bool written_as_integer = false;
  bool exact_digits_differ = false;
};
ShortestDecimal ShortestDecimalOf(float value);
ShortestDecimal ShortestDecimalOf(double value);

inline char* WriteShortest(char* out, float value) {
  ShortestTextParts parts;
  return WriteShortest(out, value, parts);
}
inline char* WriteShortest(char* out, double value) {
  ShortestTextParts parts;
  return WriteShortest(out, value, parts);
}

}  // namespace pelmora
