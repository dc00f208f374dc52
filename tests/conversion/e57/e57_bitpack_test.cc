// The E57 reader's lowest parts: the pages' CRC-32C on its check values, and bitPack bytestreams
// on the worked example of the format's description, with values across buffers and a stream
// that starts afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/readers/e57/e57_bytestream.h"
#include "conversion/readers/e57/e57_crc32c.h"

namespace pelmora {
namespace {

__extension__ typedef unsigned __int128 Uint128;

std::uint32_t CrcOf(const std::string& bytes) {
  return Crc32c(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(E57BitpackTest, TheChecksumIsCrc32c) {
  EXPECT_EQ(CrcOf("123456789"), 0xE3069283u);
  EXPECT_EQ(CrcOf(std::string(8, '\x7B')), 0xE1B16371u);
  EXPECT_EQ(CrcOf(std::string(1020, '\0')), 0xB641CDE2u);
  EXPECT_EQ(CrcOf(""), 0u);
  // The processor's instruction, where it is used, and the tables agree at every length and
  // alignment.
  std::string bytes(1100, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + i / 7);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t start = 0; start < 9; ++start) {
    for (std::size_t size = 0; size + start <= bytes.size(); size += 1 + size / 16) {
      ASSERT_EQ(Crc32c(data + start, size), Crc32cByTables(data + start, size))
          << start << " " << size;
    }
  }
  EXPECT_EQ(Crc32cByTables(reinterpret_cast<const unsigned char*>("123456789"), 9), 0xE3069283u);
}

std::vector<std::uint64_t> TakeAll(E57Bytestream& stream) {
  std::vector<std::uint64_t> values;
  while (stream.Available() > 0) values.push_back(stream.Take());
  return values;
}

TEST(E57BitpackTest, ValuesAreTakenLeastSignificantBitFirstAcrossBuffers) {
  // Five records of fields of 1, 4, 8 and 12 bits, each stream cut into buffers anywhere.
  const struct {
    unsigned bits;
    std::vector<unsigned char> bytes;
    std::vector<std::uint64_t> values;
  } rows[] = {
      {1, {0x15}, {1, 0, 1, 0, 1}},
      {4, {0x10, 0x32, 0x04}, {0, 1, 2, 3, 4}},
      {8, {0x10, 0x11, 0x12, 0x13, 0x14}, {0x10, 0x11, 0x12, 0x13, 0x14}},
      {12, {0x60, 0x15, 0x56, 0x62, 0x35, 0x56, 0x64, 0x05}, {0x560, 0x561, 0x562, 0x563, 0x564}},
  };
  for (const auto& row : rows) {
    for (std::size_t cut = 0; cut <= row.bytes.size(); ++cut) {
      SCOPED_TRACE(row.bits);
      SCOPED_TRACE(cut);
      E57Bytestream stream(row.bits);
      stream.Append(row.bytes.data(), cut);
      std::vector<std::uint64_t> values = TakeAll(stream);
      stream.Append(row.bytes.data() + cut, row.bytes.size() - cut);
      for (const std::uint64_t value : TakeAll(stream)) values.push_back(value);
      // The unused bits of the last byte may make a value too many for fields below 8 bits.
      values.resize(row.values.size());
      EXPECT_EQ(values, row.values);
    }
  }
}

// Value k of a stream of `bits`-bit values, read a bit at a time.
std::uint64_t BitByBit(const std::vector<unsigned char>& bytes, unsigned bits, std::size_t k) {
  std::uint64_t value = 0;
  for (unsigned b = 0; b < bits; ++b) {
    const std::size_t at = k * bits + b;
    value |= std::uint64_t{(bytes[at / 8] >> (at % 8)) & 1u} << b;
  }
  return value;
}

TEST(E57BitpackTest, RunsOfValuesMatchTheBitsOfEveryWidth) {
  // Runs of every length up to the stream's end, so that values are read both where whole words
  // lie ahead and in the stream's last bytes, exactly to its end.
  std::vector<unsigned char> bytes(203);
  std::uint32_t seed = 12345;
  for (unsigned char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(seed >> 16);
  }
  for (unsigned bits = 1; bits <= 64; ++bits) {
    SCOPED_TRACE(bits);
    E57Bytestream stream(bits);
    stream.Append(bytes.data(), 100);
    stream.Append(bytes.data() + 100, bytes.size() - 100);
    const std::size_t total = bytes.size() * 8 / bits;
    ASSERT_EQ(stream.Available(), total);
    std::vector<std::uint64_t> values(total);
    std::size_t taken = 0;
    for (std::size_t run = 1; taken < total; ++run) {
      const std::size_t count = std::min(run, total - taken);
      stream.TakeRun(values.data() + taken, count);
      taken += count;
    }
    EXPECT_EQ(stream.Available(), 0u);
    for (std::size_t k = 0; k < total; ++k) ASSERT_EQ(values[k], BitByBit(bytes, bits, k)) << k;
  }
}

TEST(E57BitpackTest, WideValuesAndFloatsComeWhole) {
  // 64-bit values at an odd bit offset, after a 3-bit value.
  std::vector<unsigned char> bytes(17, 0);
  E57Bytestream doubles(64);
  double value = -1234.5;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
  bytes[8] = 0xFF;
  doubles.Append(bytes.data(), 16);
  ASSERT_EQ(doubles.Available(), 2u);
  EXPECT_EQ(doubles.Take(), bits);
  EXPECT_EQ(doubles.Take(), 0xFFu);

  E57Bytestream wide(61);
  const std::uint64_t first = (std::uint64_t{1} << 61) - 3;
  const std::uint64_t second = 0x0123456789ABCDEFu & ((std::uint64_t{1} << 61) - 1);
  const Uint128 joined = first | static_cast<Uint128>(second) << 61;
  unsigned char packed[16];
  for (int i = 0; i < 16; ++i) packed[i] = static_cast<unsigned char>(joined >> (8 * i));
  wide.Append(packed, 9);
  wide.Append(packed + 9, 7);
  ASSERT_EQ(wide.Available(), 2u);
  EXPECT_EQ(wide.Take(), first);
  EXPECT_EQ(wide.Take(), second);
}

TEST(E57BitpackTest, ARestartDropsTheBitsAfterTheValuesKept) {
  // Three 12-bit values, then 4 unused bits; the next buffer starts with a value of its own.
  const unsigned char first[] = {0x60, 0x15, 0x56, 0x62, 0x35};
  const unsigned char second[] = {0x21, 0x03};
  E57Bytestream stream(12);
  stream.Append(first, sizeof first);
  EXPECT_EQ(stream.Take(), 0x560u);
  stream.Restart(stream.Available());
  stream.Append(second, sizeof second);
  EXPECT_EQ(TakeAll(stream), (std::vector<std::uint64_t>{0x561, 0x562, 0x321}));

  // Three 2-bit values fill six bits of a byte whose last two look like a fourth.
  const unsigned char narrow[] = {0x24};
  const unsigned char next[] = {0x03};
  E57Bytestream states(2);
  states.Append(narrow, sizeof narrow);
  states.Restart(3);
  states.Append(next, sizeof next);
  EXPECT_EQ(TakeAll(states), (std::vector<std::uint64_t>{0, 1, 2, 3, 0, 0, 0}));
}

}  // namespace
}  // namespace pelmora
