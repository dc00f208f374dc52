/*
 * Sets up the models for a bit width and a number of contexts, and completes correctors of more
 * than 8 bits from a symbol and raw low bits.
 */
#include "conversion/readers/laz/laz_integer_decompressor.h"

#include <algorithm>

namespace pelmora {

LazIntegerDecompressor::LazIntegerDecompressor(unsigned bits, unsigned contexts)
    : corrector_bits_(bits >= 1 && bits <= 31 ? bits : 32),
      corrector_range_(corrector_bits_ == 32 ? 0 : 1u << corrector_bits_) {
  k_models_.reserve(contexts);
  for (unsigned c = 0; c < contexts; ++c) k_models_.emplace_back(corrector_bits_ + 1);
  corrector_models_.reserve(corrector_bits_);
  for (unsigned k = 1; k <= corrector_bits_; ++k) {
    corrector_models_.emplace_back(1u << std::min(k, kBitsHigh));
  }
}

std::int32_t LazIntegerDecompressor::ReadLongCorrector(LazArithmeticDecoder& decoder,
                                                       std::uint32_t v) {
  const unsigned low_bits = k_ - kBitsHigh;
  // For k = 10, symbol 128 with raw bits 3 makes 515, at least 512, so the corrector is 516;
  // symbol 1 with 0 makes 4, giving 4 - 1023 = -1019.
  v = (v << low_bits) | decoder.ReadBits(low_bits);
  if (v >= (1u << (k_ - 1))) return static_cast<std::int32_t>(v + 1);
  return static_cast<std::int32_t>(v - ((1u << k_) - 1));
}

}  // namespace pelmora
