#include "conversion/readers/laz/laz_integer_decompressor.h"

#include <algorithm>

namespace pelmora {
namespace {

// Corrector bits above this many are read raw after a symbol of the high ones.
constexpr unsigned kBitsHigh = 8;

}  // namespace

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

std::int32_t LazIntegerDecompressor::ReadCorrector(LazArithmeticDecoder& decoder,
                                                   unsigned context) {
  k_ = decoder.DecodeSymbol(k_models_[context]);
  if (k_ == 0) return static_cast<std::int32_t>(decoder.DecodeBit(zero_model_));
  if (k_ >= 32) return INT32_MIN;
  std::uint32_t v = decoder.DecodeSymbol(corrector_models_[k_ - 1]);
  if (k_ > kBitsHigh) {
    const unsigned low_bits = k_ - kBitsHigh;
    v = (v << low_bits) | decoder.ReadBits(low_bits);
  }
  // The corrector lies in -(2^k - 1) .. -2^(k-1) or in 2^(k-1) + 1 .. 2^k.
  if (v >= (1u << (k_ - 1))) return static_cast<std::int32_t>(v + 1);
  return static_cast<std::int32_t>(v - ((1u << k_) - 1));
}

std::int32_t LazIntegerDecompressor::Decompress(LazArithmeticDecoder& decoder,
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
