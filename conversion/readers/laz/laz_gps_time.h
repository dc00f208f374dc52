// The GPS time of a LAZ point: GPSTIME11 of formats 1, 3, 4 and 5 (versions 1 and 2), and the
// four interleaved sequences of version 2 that POINT14 also keeps for its GPS time layer. Times
// are handled as the 64-bit integers with the bits of their doubles.
#pragma once

#include <cstdint>
#include <memory>

#include "conversion/readers/laz/laz_integer_decompressor.h"
#include "conversion/readers/laz/laz_item.h"

namespace pelmora {

// Four sequences of times, each with its last time and difference, for data where flight lines
// interleave; with their models.
class LazGpsSequences {
 public:
  // `layered`: the symbols of POINT14, which has no "unchanged" codes (its change is known).
  LazGpsSequences(bool layered, std::uint64_t first_time);

  // Decodes the next time, which becomes the last one.
  void Decode(LazArithmeticDecoder& decoder);
  std::uint64_t Last() const { return times_[last_]; }

 private:
  // Applies a rule that gave the difference `g`, counting extreme ones.
  void Extreme(std::int32_t g);
  void NewSequence(LazArithmeticDecoder& decoder);

  bool layered_;
  std::uint64_t times_[4] = {0, 0, 0, 0};
  std::int32_t differences_[4] = {0, 0, 0, 0};
  std::int32_t extremes_[4] = {0, 0, 0, 0};
  unsigned last_ = 0;
  unsigned next_ = 0;
  LazSymbolModel multi_;
  LazSymbolModel zero_difference_;
  LazIntegerDecompressor g_{32, 9};
};

// `version` is 1 or 2.
std::unique_ptr<LazPointwiseItem> MakeLazGpsTime11(unsigned version);

}  // namespace pelmora
