// The LASzip record of a LAZ file (user id "laszip encoded", record id 22204): how its points
// are compressed, in chunks of how many points, and the list of items that make up a record.
// Checked against the point data format and record length of the file's header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmora {

enum class LazItemType : std::uint16_t {
  kByte = 0,
  kPoint10 = 6,
  kGpsTime11 = 7,
  kRgb12 = 8,
  kWavePacket13 = 9,
  kPoint14 = 10,
  kRgb14 = 11,
  kRgbNir14 = 12,
  kWavePacket14 = 13,
  kByte14 = 14,
};

struct LazItem {
  LazItemType Type = LazItemType::kByte;
  std::size_t Size = 0;  // bytes of its part of the record
  unsigned Version = 0;  // POINT14's version 2 reads as 3
};

enum class LazCompressor : unsigned { kPointwise = 1, kPointwiseChunked = 2, kLayeredChunked = 3 };

inline constexpr std::uint32_t kLazVariableChunks = 0xFFFFFFFFu;

struct LazParameters {
  LazCompressor Compressor = LazCompressor::kPointwiseChunked;
  std::uint32_t ChunkSize = 50000;  // kLazVariableChunks: the chunk table counts each chunk
  std::vector<LazItem> Items;
};

inline constexpr unsigned kLaszipRecordId = 22204;
inline constexpr char kLaszipUserId[] = "laszip encoded";

// The parameters in the LASzip record's `size` bytes at `data`, for points of base format
// `point_format` (0 to 10) and records of `record_length` bytes. Throws ELazError for a record
// of the wrong length, an unknown compressor or coder, LAS 1.4 compatibility mode, an unknown
// item type or version, items that do not add up to the record length or do not match the
// format, and a chunk size of 0.
LazParameters ReadLaszipRecord(const std::uint8_t* data, std::size_t size, unsigned point_format,
                               std::size_t record_length);

}  // namespace pelmora
