// The integer decompressor of LAZ: an integer as a prediction plus a corrector, the corrector's
// bit count k coded first with a model chosen by a context, then its bits. Every item of a
// point uses several, with their own bit counts and contexts.
#pragma once

#include <climits>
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
  // Corrector bits above this many are read raw after a symbol of the high ones.
  static constexpr unsigned kBitsHigh = 8;

  std::int32_t ReadCorrector(LazArithmeticDecoder& decoder, unsigned context);
  std::int32_t ReadLongCorrector(LazArithmeticDecoder& decoder, std::uint32_t v);

  unsigned corrector_bits_;
  std::uint32_t corrector_range_;         // 0 for 32 bits, where the sum wraps instead
  std::vector<LazSymbolModel> k_models_;  // one per context
  LazBitModel zero_model_;
  std::vector<LazSymbolModel> corrector_models_;  // for k = 1 to corrector_bits_
  unsigned k_ = 0;
};

// Both are inline: every item decodes several integers a point, each call with contexts and bit
// counts of its own that the compiler can then fold. The rare corrector of more than kBitsHigh
// bits is read out of line.
inline std::int32_t LazIntegerDecompressor::ReadCorrector(LazArithmeticDecoder& decoder,
                                                          unsigned context) {
  const unsigned k = decoder.DecodeSymbol(k_models_[context]);
  k_ = k;
  if (k == 0) return static_cast<std::int32_t>(decoder.DecodeBit(zero_model_));
  if (k >= 32) return INT32_MIN;
  const std::uint32_t v = decoder.DecodeSymbol(corrector_models_[k - 1]);
  if (k > kBitsHigh) return ReadLongCorrector(decoder, v);
  // The corrector lies in -(2^k - 1) .. -2^(k-1) or in 2^(k-1) + 1 .. 2^k.
  if (v >= (1u << (k - 1))) return static_cast<std::int32_t>(v + 1);
  return static_cast<std::int32_t>(v - ((1u << k) - 1));
}

inline std::int32_t LazIntegerDecompressor::Decompress(LazArithmeticDecoder& decoder,
                                                       std::int32_t prediction, unsigned context) {
  const std::int32_t corrector = ReadCorrector(decoder, context);
  if (corrector_range_ == 0) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(prediction) +
                                     static_cast<std::uint32_t>(corrector));
  }
  std::int64_t result = std::int64_t{prediction} + corrector;
  if (result < 0) {
    result += corrector_range_;
  } else if (result >= corrector_range_) {
    result -= corrector_range_;
  }
  return static_cast<std::int32_t>(result);
}

}  // namespace pelmora
