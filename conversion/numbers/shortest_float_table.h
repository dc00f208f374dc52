// The powers of ten by which the shortest float and double texts are scaled. The table comes
// from tools/gen_shortest_float_table.py.
#pragma once

#include <cstdint>

namespace pelmora {

// Entry i is g = floor(10^e * 2^(125 - floor(log2 10^e))) + 1 for e = i + kShortestTableSmallest:
// 10^e rounded up to 126 bits, as {g >> 63, g & (2^63 - 1)}.
inline constexpr int kShortestTableSmallest = -292;
inline constexpr int kShortestTableLargest = 324;
extern const std::uint64_t kShortestPowersOfTen[kShortestTableLargest - kShortestTableSmallest + 1]
                                               [2];

}  // namespace pelmora
