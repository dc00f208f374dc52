/*
 * Decodes each colour as changes to the one before. A first symbol tells by its bits which bytes
 * have a symbol of their own, and those symbols follow. LazRgbModels holds the version 2 rule,
 * which guesses green and blue from the change in red; version 1 corrects each byte from its own
 * old value. Both items keep the last colour between calls, so Start has to come before Decode; it
 * replaces the colour and leaves the models as they are.
 */
#include "conversion/readers/laz/laz_rgb.h"

#include <algorithm>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_integer_decompressor.h"

namespace pelmora {
namespace {

int Clamp(int v) { return std::clamp(v, 0, 255); }

// A byte of `old` changed by the symbol of `model`: the symbol is added, mod 256, to a guess.
unsigned ChangedByte(LazArithmeticDecoder& d, LazSymbolModel& model, int guess) {
  // The mask wraps the sum: guess 250 and symbol 10 give 4.
  return (d.DecodeSymbol(model) + static_cast<unsigned>(guess)) & 0xFFu;
}

}  // namespace

void LazColour::Load(const std::uint8_t* p) {
  for (int c = 0; c < 3; ++c) Channel[c] = laz::Get16(p + 2 * c);
}

void LazColour::Store(std::uint8_t* p) const {
  for (int c = 0; c < 3; ++c) laz::Put16(p + 2 * c, Channel[c]);
}

void LazRgbModels::Decode(LazArithmeticDecoder& d, LazColour& colour) {
  // Bits 0 and 1 stand for red's low and high byte, 2 and 3 for green's, 4 and 5 for blue's; bit 6
  // says that green and blue are not just copies of red. The bytes are decoded as red low, red
  // high, green low, blue low, green high, blue high, and another order would read the stream
  // wrongly.
  const std::uint32_t s = d.DecodeSymbol(byte_used_);
  const int old_low[3] = {colour.Channel[0] & 0xFF, colour.Channel[1] & 0xFF,
                          colour.Channel[2] & 0xFF};
  const int old_high[3] = {colour.Channel[0] >> 8, colour.Channel[1] >> 8, colour.Channel[2] >> 8};
  const int red_low =
      (s & 1) ? static_cast<int>(ChangedByte(d, bytes_[0], old_low[0])) : old_low[0];
  const int red_high =
      (s & 2) ? static_cast<int>(ChangedByte(d, bytes_[1], old_high[0])) : old_high[0];
  const auto red = static_cast<std::uint16_t>(red_low | (red_high << 8));
  if ((s & 64) == 0) {
    colour.Channel[0] = colour.Channel[1] = colour.Channel[2] = red;
    return;
  }
  // Green is guessed to move as far as red did: red going from 100 to 110 takes an old green of
  // 250 to 260, clamped to 255.
  int d_low = red_low - old_low[0];
  const int green_low =
      (s & 4) ? static_cast<int>(ChangedByte(d, bytes_[2], Clamp(d_low + old_low[1]))) : old_low[1];
  // Blue's guess moves by the mean of the red and green changes, cut towards zero: 10 and 5 give
  // 7, -10 and -5 give -7. A right shift would give -8.
  const int e_low = (d_low + green_low - old_low[1]) / 2;
  const int blue_low = (s & 16)
                           ? static_cast<int>(ChangedByte(d, bytes_[4], Clamp(e_low + old_low[2])))
                           : old_low[2];
  const int d_high = red_high - old_high[0];
  const int green_high =
      (s & 8) ? static_cast<int>(ChangedByte(d, bytes_[3], Clamp(d_high + old_high[1])))
              : old_high[1];
  const int e_high = (d_high + green_high - old_high[1]) / 2;
  const int blue_high =
      (s & 32) ? static_cast<int>(ChangedByte(d, bytes_[5], Clamp(e_high + old_high[2])))
               : old_high[2];
  colour.Channel[0] = red;
  colour.Channel[1] = static_cast<std::uint16_t>(green_low | (green_high << 8));
  colour.Channel[2] = static_cast<std::uint16_t>(blue_low | (blue_high << 8));
}

namespace {

class Rgb12Version2 : public LazPointwiseItem {
 public:
  void Start(const std::uint8_t* raw) override { colour_.Load(raw); }
  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    models_.Decode(d, colour_);
    colour_.Store(out);
  }

 private:
  LazColour colour_;
  LazRgbModels models_;
};

class Rgb12Version1 : public LazPointwiseItem {
 public:
  void Start(const std::uint8_t* raw) override { colour_.Load(raw); }
  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    const std::uint32_t s = d.DecodeSymbol(byte_used_);
    for (unsigned j = 0; j < 6; ++j) {
      if ((s & (1u << j)) == 0) continue;
      // Byte j is the low (even j) or high (odd j) byte of channel j / 2: j = 3 is green's high
      // byte.
      std::uint16_t& channel = colour_.Channel[j / 2];
      const unsigned shift = (j & 1) * 8;
      const auto old = static_cast<std::int32_t>((channel >> shift) & 0xFF);
      const auto value = static_cast<unsigned>(bytes_.Decompress(d, old, j)) & 0xFFu;
      channel = static_cast<std::uint16_t>((channel & ~(0xFFu << shift)) | (value << shift));
    }
    colour_.Store(out);
  }

 private:
  LazColour colour_;
  LazSymbolModel byte_used_{64};
  LazIntegerDecompressor bytes_{8, 6};
};

}  // namespace

std::unique_ptr<LazPointwiseItem> MakeLazRgb12(unsigned version) {
  if (version == 1) return std::make_unique<Rgb12Version1>();
  return std::make_unique<Rgb12Version2>();
}

}  // namespace pelmora
