// The LAZ test files of tests/data/laz and what the tests do with them: read one whole,
// decode every record of a LAZ file held in memory, and change its bytes in place.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/readers/laz/laz_point_reader.h"

namespace pelmora::testing {

inline std::string LazTestFile(const std::string& name) {
  std::ifstream file(std::string(PELMORA_TEST_DATA_DIR) + "/laz/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Every record of the LAZ file `bytes`, one after another. Throws ELazError as the reader does.
inline std::string DecodeLaz(const std::string& bytes) {
  LazMemorySource source(bytes);
  LazPointReader reader(source);
  const std::size_t length = reader.Container().RecordLength;
  std::string records;
  std::vector<std::uint8_t> block(length * 4096);
  for (;;) {
    const std::size_t count = reader.Read(block.data(), 4096);
    if (count == 0) break;
    records.append(reinterpret_cast<const char*>(block.data()), count * length);
  }
  return records;
}

// The point records of an uncompressed LAS file: from its offset to point data, as many as its
// header counts.
inline std::string LasRecords(const std::string& las) {
  std::uint32_t offset;
  std::uint16_t length;
  std::uint32_t count;
  std::memcpy(&offset, las.data() + 96, 4);
  std::memcpy(&length, las.data() + 105, 2);
  std::memcpy(&count, las.data() + 107, 4);
  std::uint64_t count64 = count;
  if (las[25] == 4) {
    std::uint64_t extended;
    std::memcpy(&extended, las.data() + 247, 8);
    if (extended != 0) count64 = extended;
  }
  return las.substr(offset, static_cast<std::size_t>(count64 * length));
}

inline std::uint64_t Fnv1a64(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3u;
  }
  return hash;
}

template <class T>
void PutAt(std::string& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T GetAt(const std::string& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace pelmora::testing
