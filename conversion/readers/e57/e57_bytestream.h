// One field's bytestream of bitPack values: the buffers of successive data packets joined into
// one stream of bits, from which values of a fixed width are taken, least significant bit first
// (value k is bits k·N .. k·N + N − 1 of the stream, read as one little-endian number). A value
// may begin in one packet's buffer and end in a later one's. Only what is not yet taken is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmora {

class E57Bytestream {
 public:
  // Values of `bits` bits, 1 to 64.
  explicit E57Bytestream(unsigned bits) : bits_(bits) {}

  // Adds a packet's buffer to the end of the stream.
  void Append(const unsigned char* data, std::size_t size);
  // The stream starts afresh at the next buffer: of the values not yet taken, `kept` (at most
  // Available()) stay, and the bits after them are dropped.
  void Restart(std::uint64_t kept);

  // Whole values not yet taken.
  std::uint64_t Available() const { return (bit_count_ - position_) / bits_; }
  // The next value; Available() is not 0.
  std::uint64_t Take() {
    std::uint64_t value;
    TakeRun(&value, 1);
    return value;
  }
  // The next `count` values into `out`; Available() is `count` or more.
  void TakeRun(std::uint64_t* out, std::size_t count);
  // Bytes kept.
  std::size_t Kept() const { return bytes_.size(); }

 private:
  unsigned bits_;
  std::vector<unsigned char> bytes_;  // the bits not yet taken, from a byte boundary
  std::uint64_t bit_count_ = 0;       // bits of bytes_ that are the stream's
  std::uint64_t position_ = 0;        // bits of bytes_ already taken
};

}  // namespace pelmora
