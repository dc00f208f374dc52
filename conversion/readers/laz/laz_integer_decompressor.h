// The integer decompressor of LAZ: an integer as a prediction plus a corrector, the corrector's
// bit count k coded first with a model chosen by a context, then its bits. Every item of a
// point uses several, with their own bit counts and contexts.
#pragma once

#include <cstdint>
#include <vector>

#include "conversion/readers/laz/laz_arithmetic_decoder.h"

namespace pelmora {

class LazIntegerDecompressor {
 public:
  // Fresh models for `bits`-bit integers (1 to 32) in `contexts` contexts.
  explicit LazIntegerDecompressor(unsigned bits = 16, unsigned contexts = 1);

  // The integer after `prediction` in `context`: a 32-bit one wraps, a narrower one lies in
  // 0 to 2^bits - 1.
  std::int32_t Decompress(LazArithmeticDecoder& decoder, std::int32_t prediction,
                          unsigned context = 0);
  // The corrector's bit count of the last call, which some items take for their contexts.
  unsigned K() const { return k_; }

 private:
  std::int32_t ReadCorrector(LazArithmeticDecoder& decoder, unsigned context);

  unsigned corrector_bits_;
  std::uint32_t corrector_range_;         // 0 for 32 bits, where the sum wraps instead
  std::vector<LazSymbolModel> k_models_;  // one per context
  LazBitModel zero_model_;
  std::vector<LazSymbolModel> corrector_models_;  // for k = 1 to corrector_bits_
  unsigned k_ = 0;
};

}  // namespace pelmora
