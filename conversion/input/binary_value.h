// Reading one binary value of a known type and byte order from a record: for readers that
// check what they hand out, and for the run that writes it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "conversion/input/vertex_block.h"

namespace pelmora {

template <class Unsigned>
Unsigned ByteSwapped(Unsigned bits) {
  if constexpr (sizeof(Unsigned) == 2) return __builtin_bswap16(bits);
  if constexpr (sizeof(Unsigned) == 4) return __builtin_bswap32(bits);
  if constexpr (sizeof(Unsigned) == 8) return __builtin_bswap64(bits);
  return bits;
}

// The value of type T stored at `p`, its bytes swapped when `swap`.
template <class T>
T LoadValue(const char* p, bool swap) {
  using Unsigned = std::conditional_t<
      sizeof(T) == 1, std::uint8_t,
      std::conditional_t<sizeof(T) == 2, std::uint16_t,
                         std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  Unsigned bits;
  std::memcpy(&bits, p, sizeof bits);
  if (swap) bits = ByteSwapped(bits);
  return std::bit_cast<T>(bits);
}

// Calls `use` with the value at `p`, loaded as its type: a float, a double, or an integer as a
// std::int64_t, which holds every integer type exactly.
template <class Use>
auto WithValue(const char* p, ValueType type, bool swap, Use use) {
  switch (type) {
    case ValueType::kInt8:
      return use(std::int64_t{LoadValue<std::int8_t>(p, swap)});
    case ValueType::kUint8:
      return use(std::int64_t{LoadValue<std::uint8_t>(p, swap)});
    case ValueType::kInt16:
      return use(std::int64_t{LoadValue<std::int16_t>(p, swap)});
    case ValueType::kUint16:
      return use(std::int64_t{LoadValue<std::uint16_t>(p, swap)});
    case ValueType::kInt32:
      return use(std::int64_t{LoadValue<std::int32_t>(p, swap)});
    case ValueType::kUint32:
      return use(std::int64_t{LoadValue<std::uint32_t>(p, swap)});
    case ValueType::kFloat32:
      return use(LoadValue<float>(p, swap));
    case ValueType::kFloat64:
      return use(LoadValue<double>(p, swap));
  }
  return use(std::int64_t{0});
}

// The value at `p` as a double, which holds every value of every type exactly.
inline double ValueAsDouble(const char* p, ValueType type, bool swap) {
  return WithValue(p, type, swap, [](auto value) { return static_cast<double>(value); });
}

// Whether the coordinates of the record at `record` are all finite.
inline bool RecordIsFinite(const char* record, const RecordLayout& layout) {
  for (int axis = 0; axis < 3; ++axis) {
    const double value =
        ValueAsDouble(record + layout.Offset[axis], layout.Type[axis], layout.OtherByteOrder);
    if (!std::isfinite(value)) return false;
  }
  return true;
}

}  // namespace pelmora
