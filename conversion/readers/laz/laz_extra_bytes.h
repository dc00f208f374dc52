// BYTE, the extra bytes after the base record of formats 0 to 5 (versions 1 and 2): each byte
// predicted by the same byte of the previous point.
#pragma once

#include <cstddef>
#include <memory>

#include "conversion/readers/laz/laz_item.h"

namespace pelmora {

// `version` is 1 or 2; `size` bytes, at least 1.
std::unique_ptr<LazPointwiseItem> MakeLazExtraBytes(unsigned version, std::size_t size);

}  // namespace pelmora
