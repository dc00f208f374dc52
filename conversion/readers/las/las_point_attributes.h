// What a LAS point record tells beside its coordinates, for the layer and colour of its POINT:
// its classification, its return number and, in the formats that have one, its colour.
#pragma once

#include <cstdint>

#include "conversion/input/vertex_block.h"
#include "conversion/input/vertex_source.h"

namespace pelmora {

// Whether records of point data format `format` (0 to 10) hold a colour: 2, 3, 5, 7, 8 and 10.
bool LasFormatHasColour(unsigned format);

// What a reader of LAS points of `format` in a file of LAS 1.`minor` can tell.
AttributeKinds LasAttributeKinds(unsigned format, unsigned minor);

// The attributes of the record at `record`, of point data format `format`. Formats 0 to 5 hold the
// return number in bits 0-2 of byte 14 and the class in bits 0-4 of byte 15 (its other bits are
// flags); formats 6 to 10 the return number in bits 0-3 of byte 14 and the class in byte 16. The
// colour channels, 16 bits each as LAS stores them, become 8 bits rounded to nearest (value / 257:
// 0 stays 0, 65535 becomes 255, and a value an 8-bit colour was scaled to by x 257 comes back).
PointAttributes LasPointAttributes(const unsigned char* record, unsigned format);

}  // namespace pelmora
