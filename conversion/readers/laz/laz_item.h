// What every item decoder of a LAZ chunk offers: the items of formats 0 to 5 share the chunk's
// one stream (pointwise), those of formats 6 to 10 read layers of their own (layered). Each
// item writes its part of the record, its size in bytes at the place the item list gives it.
// Items are made fresh for every chunk, so every model starts fresh there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/readers/laz/laz_arithmetic_decoder.h"

namespace pelmora {

class LazPointwiseItem {
 public:
  virtual ~LazPointwiseItem() = default;
  // Takes the previous values from the item's part of the chunk's raw first point.
  virtual void Start(const std::uint8_t* raw) = 0;
  // Decodes the next point's part into `out`.
  virtual void Decode(LazArithmeticDecoder& decoder, std::uint8_t* out) = 0;
};

// The bytes of one layer of a layered chunk; empty when the field never changes in the chunk.
struct LazLayer {
  const std::uint8_t* Begin = nullptr;
  std::uint32_t Size = 0;
};

class LazLayeredItem {
 public:
  virtual ~LazLayeredItem() = default;
  // How many layers the item has in a chunk.
  virtual std::size_t Layers() const = 0;
  // Takes the previous values from the raw first point, in item context `context`, and starts
  // a decoder on each layer that is not empty (`layers` holds Layers() of them).
  virtual void Start(const std::uint8_t* raw, unsigned context, const LazLayer* layers) = 0;
  // Decodes the next point's part into `out`, in the item context POINT14 handed on.
  virtual void Decode(std::uint8_t* out, unsigned context) = 0;
  // Appends the bytes each layer's decoder took, in layer order (0 for an empty layer).
  virtual void BytesTaken(std::vector<std::uint64_t>& taken) const = 0;
};

}  // namespace pelmora
