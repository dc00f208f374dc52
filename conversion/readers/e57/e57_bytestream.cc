#include "conversion/readers/e57/e57_bytestream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pelmora {
namespace {

// Taken bytes are let go once this many have gathered, so that a stream keeps little more
// than what it is yet to hand out.
constexpr std::size_t kDropAfter = 64 * 1024;

// The little-endian number of the 8 bytes at `bytes`, which need not be aligned.
std::uint64_t Load64(const unsigned char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

}  // namespace

void E57Bytestream::Append(const unsigned char* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t whole = static_cast<std::size_t>(position_ / 8);
  if (whole >= kDropAfter) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(whole));
    position_ -= 8 * std::uint64_t{whole};
    bit_count_ -= 8 * std::uint64_t{whole};
  }
  const unsigned shift = static_cast<unsigned>(bit_count_ % 8);
  if (shift == 0) {
    bytes_.insert(bytes_.end(), data, data + size);
  } else {
    // After a restart the stream goes on in the middle of a byte.
    for (std::size_t i = 0; i < size; ++i) {
      bytes_.back() = static_cast<unsigned char>(bytes_.back() | data[i] << shift);
      bytes_.push_back(static_cast<unsigned char>(data[i] >> (8 - shift)));
    }
  }
  bit_count_ += 8 * std::uint64_t{size};
}

void E57Bytestream::Restart(std::uint64_t kept) {
  bit_count_ = position_ + kept * bits_;
  bytes_.resize(static_cast<std::size_t>((bit_count_ + 7) / 8));
  const unsigned used = static_cast<unsigned>(bit_count_ % 8);
  if (used != 0) bytes_.back() = static_cast<unsigned char>(bytes_.back() & ((1u << used) - 1));
}

void E57Bytestream::TakeRun(std::uint64_t* out, std::size_t count) {
  const unsigned char* bytes = bytes_.data();
  const std::size_t size = bytes_.size();
  const std::uint64_t mask = bits_ < 64 ? (std::uint64_t{1} << bits_) - 1 : ~std::uint64_t{0};
  std::uint64_t position = position_;
  std::size_t i = 0;
  // While nine whole bytes lie ahead of a value's first byte, its bits are read with one
  // unaligned 64-bit load and, for a value that starts mid-byte and is wider than 56 bits, the
  // ninth byte's bits.
  for (; i < count; ++i) {
    const std::size_t first = static_cast<std::size_t>(position / 8);
    if (size - first < 9) break;
    const unsigned shift = static_cast<unsigned>(position % 8);
    std::uint64_t value = Load64(bytes + first) >> shift;
    if (shift != 0) value |= std::uint64_t{bytes[first + 8]} << (64 - shift);
    out[i] = value & mask;
    position += bits_;
  }
  // The last values of the stream: bytes past its end count as 0.
  for (; i < count; ++i) {
    const std::size_t first = static_cast<std::size_t>(position / 8);
    const unsigned shift = static_cast<unsigned>(position % 8);
    unsigned char window[9] = {};
    std::memcpy(window, bytes + first, std::min<std::size_t>(9, size - first));
    std::uint64_t value = Load64(window) >> shift;
    if (shift != 0) value |= std::uint64_t{window[8]} << (64 - shift);
    out[i] = value & mask;
    position += bits_;
  }
  position_ = position;
}

}  // namespace pelmora
