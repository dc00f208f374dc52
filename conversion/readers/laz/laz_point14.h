// POINT14, the 30-byte core of point formats 6 to 10, in its layered versions 3 and 4: nine
// layers (returns and X/Y, Z, classification, flags, intensity, scan angle, user data, point
// source id, GPS time), and up to four contexts, one per scanner channel. Each point it hands
// on an item context that the items after it switch theirs by.
#pragma once

#include <cstdint>
#include <memory>

#include "conversion/readers/laz/laz_item.h"

namespace pelmora {

inline constexpr std::size_t kLazPoint14Layers = 9;

class LazPoint14 {
 public:
  virtual ~LazPoint14() = default;
  // Takes the raw first point and starts a decoder on each of the 9 layers that is not empty.
  // Returns the item context of the raw point: its scanner channel.
  virtual unsigned Start(const std::uint8_t* raw, const LazLayer* layers) = 0;
  // Decodes the next point into `out` and returns the item context it hands on.
  virtual unsigned Decode(std::uint8_t* out) = 0;
  virtual void BytesTaken(std::vector<std::uint64_t>& taken) const = 0;
};

// `version` is 3 or 4 (2 reads as 3).
std::unique_ptr<LazPoint14> MakeLazPoint14(unsigned version);

}  // namespace pelmora
