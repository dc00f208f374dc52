// POINT10, the 20-byte core of point formats 0 to 5 (X, Y, Z, intensity, the bit byte,
// classification, scan angle rank, user data, point source id), in its two versions: 1 of the
// first single-stream files and 2 of every later one.
#pragma once

#include <memory>

#include "conversion/readers/laz/laz_item.h"

namespace pelmora {

// `version` is 1 or 2.
std::unique_ptr<LazPointwiseItem> MakeLazPoint10(unsigned version);

}  // namespace pelmora
