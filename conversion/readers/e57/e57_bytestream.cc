#include "conversion/readers/e57/e57_bytestream.h"

#include <algorithm>
#include <cstring>

namespace pelmora {
namespace {

// Taken bytes are let go once this many have gathered, so that a stream keeps little more
// than what it is yet to hand out.
constexpr std::size_t kDropAfter = 64 * 1024;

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

std::uint64_t E57Bytestream::Take() {
  const std::size_t first = static_cast<std::size_t>(position_ / 8);
  const unsigned shift = static_cast<unsigned>(position_ % 8);
  // The value's bits lie in at most nine bytes from `first`; those past the end count as 0.
  unsigned char window[16] = {};
  std::memcpy(window, bytes_.data() + first, std::min<std::size_t>(9, bytes_.size() - first));
  std::uint64_t low = 0;
  for (int i = 7; i >= 0; --i) low = low << 8 | window[i];
  std::uint64_t value = low >> shift;
  if (shift != 0) value |= std::uint64_t{window[8]} << (64 - shift);
  if (bits_ < 64) value &= (std::uint64_t{1} << bits_) - 1;
  position_ += bits_;
  return value;
}

}  // namespace pelmora
