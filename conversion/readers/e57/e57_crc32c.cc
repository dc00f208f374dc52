/*
 * Computes the CRC-32C of a run of bytes by one of two routes with the same result: the SSE 4.2
 * instruction, chosen at run time, or eight lookup tables built at compile time. Both start from
 * all ones, take eight bytes a step, finish the remaining bytes singly and invert the result. No
 * running value is kept between calls, so a run has to be passed whole.
 */
#include "conversion/readers/e57/e57_crc32c.h"

#include <nmmintrin.h>

#include <array>
#include <cstring>

namespace pelmora {
namespace {

// Eight tables, to take eight bytes a step: every page of a file is checked.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0x82F63B78u : 0);
    tables[0][byte] = crc;
  }
  for (std::size_t t = 1; t < 8; ++t) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const std::uint32_t previous = tables[t - 1][byte];
      // Table t holds the CRC of a byte followed by t zero bytes: one more zero byte shifts the
      // previous entry down by eight and folds its low byte back in through table 0.
      tables[t][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

// The instruction computes the same reflected CRC on the running value, eight bytes at a time.
__attribute__((target("sse4.2"))) std::uint32_t Crc32cByInstruction(const unsigned char* data,
                                                                    std::size_t size) {
  // The 64-bit instruction takes and returns a 64-bit value whose upper half is zero, so narrowing
  // it for the last bytes loses nothing.
  std::uint64_t crc = 0xFFFFFFFFu;
  while (size >= 8) {
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    crc = _mm_crc32_u64(crc, word);
    data += 8;
    size -= 8;
  }
  std::uint32_t low = static_cast<std::uint32_t>(crc);
  while (size-- > 0) low = _mm_crc32_u8(low, *data++);
  return low ^ 0xFFFFFFFFu;
}

bool HasInstruction() {
  // Asked once, on first use, whatever the order of static initialisation.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.2") != 0;
  }();
  return has;
}

}  // namespace

std::uint32_t Crc32c(const unsigned char* data, std::size_t size) {
  return HasInstruction() ? Crc32cByInstruction(data, size) : Crc32cByTables(data, size);
}

std::uint32_t Crc32cByTables(const unsigned char* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  while (size >= 8) {
    // The running CRC is 32 bits wide, so it mixes with the first four bytes only. A byte's table
    // is the number of bytes after it in the step: data[0] uses table 7, data[7] table 0.
    const std::uint32_t low = crc ^ (std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                     std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24);
    crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^
          kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^ kTables[3][data[4]] ^
          kTables[2][data[5]] ^ kTables[1][data[6]] ^ kTables[0][data[7]];
    data += 8;
    size -= 8;
  }
  while (size-- > 0) crc = (crc >> 8) ^ kTables[0][(crc ^ *data++) & 0xFF];
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace pelmora
