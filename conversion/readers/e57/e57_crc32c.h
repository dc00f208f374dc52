// The CRC-32C (Castagnoli) of a run of bytes: the checksum each E57 page carries of its 1020
// bytes of content (reflected, initial value and final xor 0xFFFFFFFF).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora {

// By the processor's CRC32 instruction where it has one (SSE 4.2), else by tables.
std::uint32_t Crc32c(const unsigned char* data, std::size_t size);
// By tables alone, eight bytes a step.
std::uint32_t Crc32cByTables(const unsigned char* data, std::size_t size);

}  // namespace pelmora
