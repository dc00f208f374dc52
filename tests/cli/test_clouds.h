// Generated PLY texts for the tests: the seven-line header, then vertex lines as scanners write
// them, optionally with the odd lines hand-edited files hold, in any line-break style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::cli_test {

// "ply" ... "end_header", each line ended by LF.
std::string PlyHeader(std::size_t vertex_count);

enum class LineBreaks { kLf, kCrLf, kCr, kMixed };

// A whole PLY text of `points` vertex lines: millimetre coordinates with two to six decimals.
// With `odd_lines`, some lines are blank, comma-separated, quoted, carry extra fields, exponents
// or words, or run past 4096 characters. Deterministic for a seed.
std::string MakeCloud(std::size_t points, std::uint32_t seed, bool odd_lines, LineBreaks breaks);

// `ascii` as UTF-16 with its byte-order mark.
std::string Utf16WithMark(std::string_view ascii, bool big_endian);

}  // namespace pelmora::cli_test
