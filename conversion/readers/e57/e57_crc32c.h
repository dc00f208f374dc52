// The CRC-32C (Castagnoli) of a run of bytes: the checksum each E57 page carries of its 1020
// bytes of content (reflected, initial value and final xor 0xFFFFFFFF).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora {

std::uint32_t Crc32c(const unsigned char* data, std::size_t size);

}  // namespace pelmora
