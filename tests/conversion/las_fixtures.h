// LAS files written by the tests themselves, field by field from the public header layout of
// LAS 1.0 to 1.4: any point data format, extra bytes after each record, variable-length records
// before the points and extended ones after them, and header fields set wrong on purpose.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::testing {

using LasPointForTest = std::array<std::int32_t, 3>;

// Appends `value`'s bytes, little-endian.
template <class T>
void PutLittleEndian(std::string& bytes, T value) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
  bytes.append(reinterpret_cast<const char*>(raw), sizeof(T));
}

// `text` in a field of `size` bytes, padded with NULs.
inline void PutText(std::string& bytes, std::string_view text, std::size_t size) {
  std::string field(text.substr(0, size));
  field.resize(size, '\0');
  bytes += field;
}

struct LasVariableRecordForTest {
  std::string UserId = "pelmora-test";
  std::uint16_t RecordId = 1;
  std::string Payload;
};

struct LasFileForTest {
  unsigned VersionMinor = 2;
  unsigned PointFormat = 1;
  unsigned ExtraBytes = 0;  // after each record's fields
  double Scale[3] = {0.001, 0.001, 0.001};
  double Offset[3] = {0, 0, 0};
  std::vector<LasPointForTest> Points;
  std::vector<LasVariableRecordForTest> Records;          // before the points
  std::string Gap;                                        // between the records and the points
  std::vector<LasVariableRecordForTest> ExtendedRecords;  // after the points (LAS 1.3, 1.4)
  bool LegacyCount = true;                                // LAS 1.4: also set the 32-bit count
  std::optional<std::uint32_t> LegacyPointCount;          // LAS 1.4: a 32-bit count of its own
  // Header fields set to other values than the file's own.
  std::optional<std::uint32_t> PointDataOffset;
  std::optional<std::uint16_t> RecordLength;
  std::optional<std::uint64_t> PointCount;
  std::optional<std::uint16_t> HeaderSize;
  std::uint8_t FormatBits = 0;  // or'ed into the point data format byte

  static constexpr unsigned kFormatSize[11] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};

  std::string Bytes() const {
    const std::uint16_t header_size = VersionMinor == 4 ? 375 : VersionMinor == 3 ? 235 : 227;
    std::string records;
    for (const LasVariableRecordForTest& record : Records) {
      PutLittleEndian<std::uint16_t>(records, VersionMinor == 0 ? 0xAABB : 0);
      PutText(records, record.UserId, 16);
      PutLittleEndian<std::uint16_t>(records, record.RecordId);
      PutLittleEndian<std::uint16_t>(records, static_cast<std::uint16_t>(record.Payload.size()));
      PutText(records, "written by the tests", 32);
      records += record.Payload;
    }
    const std::uint32_t offset =
        static_cast<std::uint32_t>(header_size + records.size() + Gap.size());
    const std::uint16_t length = static_cast<std::uint16_t>(kFormatSize[PointFormat] + ExtraBytes);
    const std::uint64_t count = PointCount.value_or(Points.size());

    std::string bytes = "LASF";
    PutLittleEndian<std::uint16_t>(bytes, 7);       // file source ID
    PutLittleEndian<std::uint16_t>(bytes, 0x0011);  // global encoding: GPS time, WKT
    PutText(bytes, "\x01\x02\x03\x04guid-of-a-test", 16);
    bytes += static_cast<char>(1);
    bytes += static_cast<char>(VersionMinor);
    PutText(bytes, "OTHER", 32);
    PutText(bytes, "pelmora tests", 32);
    PutLittleEndian<std::uint16_t>(bytes, 40);    // day of year
    PutLittleEndian<std::uint16_t>(bytes, 2024);  // year
    PutLittleEndian<std::uint16_t>(bytes, HeaderSize.value_or(header_size));
    PutLittleEndian<std::uint32_t>(bytes, PointDataOffset.value_or(offset));
    PutLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(Records.size()));
    bytes += static_cast<char>(PointFormat | FormatBits);
    PutLittleEndian<std::uint16_t>(bytes, RecordLength.value_or(length));
    const bool legacy = VersionMinor < 4 || (LegacyCount && count <= UINT32_MAX);
    const std::uint32_t legacy_count = VersionMinor == 4 && LegacyPointCount ? *LegacyPointCount
                                       : legacy ? static_cast<std::uint32_t>(count)
                                                : 0;
    PutLittleEndian<std::uint32_t>(bytes, legacy_count);
    for (int i = 0; i < 5; ++i) PutLittleEndian<std::uint32_t>(bytes, i == 0 ? legacy_count : 0);
    for (const double scale : Scale) PutLittleEndian(bytes, scale);
    for (const double offset_of_axis : Offset) PutLittleEndian(bytes, offset_of_axis);
    for (int axis = 0; axis < 3; ++axis) {  // max, then min, of each axis
      double high = 0, low = 0;
      for (std::size_t i = 0; i < Points.size(); ++i) {
        const double value = Points[i][axis] * Scale[axis] + Offset[axis];
        high = i == 0 ? value : std::max(high, value);
        low = i == 0 ? value : std::min(low, value);
      }
      PutLittleEndian(bytes, high);
      PutLittleEndian(bytes, low);
    }
    std::string extended;
    for (const LasVariableRecordForTest& record : ExtendedRecords) {
      PutLittleEndian<std::uint16_t>(extended, 0);
      PutText(extended, record.UserId, 16);
      PutLittleEndian<std::uint16_t>(extended, record.RecordId);
      PutLittleEndian<std::uint64_t>(extended, record.Payload.size());
      PutText(extended, "an extended record", 32);
      extended += record.Payload;
    }
    const std::uint64_t points_end = offset + std::uint64_t{length} * Points.size();
    // LAS 1.3's one extended record is its waveform data packets, found by their start.
    const bool waveform = VersionMinor == 3 && !ExtendedRecords.empty();
    if (VersionMinor >= 3) PutLittleEndian<std::uint64_t>(bytes, waveform ? points_end : 0);
    if (VersionMinor >= 4) {
      PutLittleEndian<std::uint64_t>(bytes, ExtendedRecords.empty() ? 0 : points_end);
      PutLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(ExtendedRecords.size()));
      PutLittleEndian<std::uint64_t>(bytes, count);
      for (int i = 0; i < 15; ++i) PutLittleEndian<std::uint64_t>(bytes, i == 0 ? count : 0);
    }
    bytes += records;
    bytes += Gap;
    // The fields after X, Y and Z hold bytes that would mislead a reader taking the wrong ones:
    // line breaks, NULs, and the bytes of large numbers.
    for (std::size_t i = 0; i < Points.size(); ++i) {
      for (const std::int32_t value : Points[i]) PutLittleEndian(bytes, value);
      for (unsigned b = 12; b < length; ++b) {
        static constexpr char kFill[] = {'\n', '\0', '\x7F', '\xFF', '\r', ' ', '9', '\x80'};
        bytes += kFill[(b + i) % sizeof kFill];
      }
    }
    return bytes + extended;
  }
};

}  // namespace pelmora::testing
