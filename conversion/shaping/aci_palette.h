// The AutoCAD Color Index (ACI) palette, the only colours a DXF R12 drawing has: R12 has no true
// colour, so a point's RGB becomes the index nearest it, written as group 62.
//
// The table is the model-space palette of AutoCAD 2020 as ezdxf 0.18 lists it
// (colors.DXF_DEFAULT_COLORS of Debian's python3-ezdxf; a test compares the two): 1 red, 2
// yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white (shown black on a light background), 8
// and 9 greys, 10-249 twenty-four hues in ten shades each, 250-255 a grey ramp. Other published
// tables differ in places (the grey ramp above all). 0 (BYBLOCK) and 256 (BYLAYER) are no
// colours and are never chosen.
#pragma once

#include <cstdint>

namespace pelmora::shaping {

inline constexpr int kAciCount = 255;

struct Rgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
};

// The colour of index 1 to 255.
Rgb AciColour(int index);

// The index from 1 to 255 whose colour lies nearest `colour` by the squared Euclidean distance
// in RGB, (r1 - r2)^2 + (g1 - g2)^2 + (b1 - b2)^2, unweighted; of equally near ones, the lowest
// index.
int NearestAci(Rgb colour);

}  // namespace pelmora::shaping
