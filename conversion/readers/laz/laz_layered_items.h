// The items after POINT14 in formats 7 to 10: RGB14 (one layer), RGBNIR14 (RGB, then NIR),
// WAVEPACKET14 (one layer) and BYTE14 (a layer per extra byte), versions 3 and 4. Each keeps a
// context per item context POINT14 hands on, made from the previous values when first needed;
// version 3 keeps predicting from the old context's values when it switches to one it has.
#pragma once

#include <cstddef>
#include <memory>

#include "conversion/readers/laz/laz_item.h"

namespace pelmora {

// `version` is 3 or 4.
std::unique_ptr<LazLayeredItem> MakeLazRgb14(unsigned version);
std::unique_ptr<LazLayeredItem> MakeLazRgbNir14(unsigned version);
std::unique_ptr<LazLayeredItem> MakeLazWavePacket14(unsigned version);
// `size` extra bytes, at least 1.
std::unique_ptr<LazLayeredItem> MakeLazExtraBytes14(unsigned version, std::size_t size);

}  // namespace pelmora
