// The colour of a LAZ point: RGB12 of formats 2, 3 and 5 (versions 1 and 2), and the version 2
// rule that RGB14 and RGBNIR14 also follow, with its models.
#pragma once

#include <cstdint>
#include <memory>

#include "conversion/readers/laz/laz_item.h"

namespace pelmora {

// Red, green and blue, 16 bits each.
struct LazColour {
  std::uint16_t Channel[3] = {0, 0, 0};
  void Load(const std::uint8_t* p);
  void Store(std::uint8_t* p) const;
};

class LazRgbModels {
 public:
  // Decodes the next colour after `colour`, in place.
  void Decode(LazArithmeticDecoder& decoder, LazColour& colour);

 private:
  LazSymbolModel byte_used_{128};
  // Low and high bytes of red, green and blue.
  LazSymbolModel bytes_[6] = {LazSymbolModel(256), LazSymbolModel(256), LazSymbolModel(256),
                              LazSymbolModel(256), LazSymbolModel(256), LazSymbolModel(256)};
};

// `version` is 1 or 2.
std::unique_ptr<LazPointwiseItem> MakeLazRgb12(unsigned version);

}  // namespace pelmora
