/*
 * Picks the class, return number and colour out of a raw point record by its format number.
 * LasAttributeKinds tells what a file can offer, and LasPointAttributes reads it record by record;
 * both ask LasFormatHasColour, so they agree on colour. The record must hold its format's full
 * length, as nothing is checked here.
 */
#include "conversion/readers/las/las_point_attributes.h"

namespace pelmora {
namespace {

// The byte of each format's colour (red, green, blue, 16 bits little-endian each); 0 for none.
constexpr unsigned kColourOffset[11] = {0, 0, 20, 28, 0, 28, 0, 30, 30, 0, 30};

// Adding 128, half of 257 rounded down, makes the division round to nearest: 128 gives 0, 129
// gives 1.
std::uint8_t EightBits(const unsigned char* channel) {
  const unsigned value = channel[0] | (unsigned{channel[1]} << 8);
  return static_cast<std::uint8_t>((value + 128) / 257);
}

}  // namespace

bool LasFormatHasColour(unsigned format) { return format <= 10 && kColourOffset[format] != 0; }

AttributeKinds LasAttributeKinds(unsigned format, unsigned minor) {
  AttributeKinds kinds;
  kinds.Class = true;
  kinds.Return = true;
  kinds.Colour = LasFormatHasColour(format);
  kinds.LasMinor = minor;
  return kinds;
}

PointAttributes LasPointAttributes(const unsigned char* record, unsigned format) {
  PointAttributes attributes;
  if (format < 6) {
    attributes.Return = record[14] & 0x07;
    attributes.Class = record[15] & 0x1F;
  } else {
    attributes.Return = record[14] & 0x0F;
    attributes.Class = record[16];
  }
  if (LasFormatHasColour(format)) {
    const unsigned char* colour = record + kColourOffset[format];
    attributes.Red = EightBits(colour);
    attributes.Green = EightBits(colour + 2);
    attributes.Blue = EightBits(colour + 4);
  }
  return attributes;
}

}  // namespace pelmora
