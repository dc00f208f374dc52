// Little-endian values of LAZ records and streams, whatever the machine's byte order.
#pragma once

#include <cstdint>
#include <memory>

#include "conversion/readers/laz/laz_arithmetic_decoder.h"

namespace pelmora::laz {

inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
inline std::uint64_t Get64(const std::uint8_t* p) {
  return std::uint64_t{Get32(p)} | (std::uint64_t{Get32(p + 4)} << 32);
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Put64(std::uint8_t* p, std::uint64_t v) {
  Put32(p, static_cast<std::uint32_t>(v));
  Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// 32-bit sums that wrap, as the coordinates' differences do.
inline std::int32_t Wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// A model made when first needed: "one per previous value" families start fresh either way.
inline LazSymbolModel& Lazy(std::unique_ptr<LazSymbolModel>& slot, std::uint32_t symbols) {
  if (!slot) slot = std::make_unique<LazSymbolModel>(symbols);
  return *slot;
}

}  // namespace pelmora::laz
