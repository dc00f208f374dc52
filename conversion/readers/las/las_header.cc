/*
 * Reads a LAS header from a forward-only pass over the stream and leaves the stream at the first
 * point record. ReadLasHeader checks the signature and version first, since they decide how many
 * header bytes must be there, then takes the fields, and SkipRecords walks the variable-length
 * records up to the point data. Last, the end of the points is worked out and held against the
 * file's size and the records that follow. The order matters: later subtractions and divisions
 * rely on the earlier checks.
 */
#include "conversion/readers/las/las_header.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "conversion/input/binary_value.h"
#include "conversion/messages/user_texts.h"

namespace pelmora {
namespace {

// Bytes of the public header of LAS 1.0 to 1.2, of 1.3 and of 1.4.
constexpr std::uint64_t kHeaderSize12 = 227;
constexpr std::uint64_t kHeaderSize13 = 235;
constexpr std::uint64_t kHeaderSize14 = 375;
// Bytes of a variable-length record's own header.
constexpr std::uint64_t kVlrHeaderSize = 54;
// LASzip's record, which every LAZ file carries.
constexpr std::string_view kLaszipUserId = "laszip encoded";
constexpr unsigned kLaszipRecordId = 22204;
// The bits of the point data format byte that mark compressed points.
constexpr unsigned kCompressionBits = 0xC0;

// True on a big-endian machine, where the file's little-endian fields need their bytes reversed.
constexpr bool kSwap = std::endian::native == std::endian::big;

// Checks no bounds: the caller must already have ensured `offset` + sizeof(T) bytes.
template <class T>
T Field(const char* header, std::size_t offset) {
  return LoadValue<T>(header + offset, kSwap);
}

// For problems worded as a header error; messages that are complete in themselves are thrown as
// ELasError directly.
[[noreturn]] void Fail(std::u16string_view problem) {
  throw ELasError(texts::LasHeaderError(problem));
}

// Reads past the variable-length records between the header's end (`at`) and the point data;
// refuses a LAZ file by its LASzip record.
std::uint64_t SkipRecords(ByteStream& stream, std::uint64_t at, std::uint32_t count,
                          std::uint64_t point_data) {
  for (std::uint32_t i = 0; i < count; ++i) {
    // `at` never passes `point_data`: the caller checks it at the start and each step here checks
    // before adding, so the unsigned subtraction cannot wrap. With `at` 375 and `point_data` 400
    // only 25 bytes are left, too few for a record's 54.
    if (point_data - at < kVlrHeaderSize) Fail(texts::LasRecordsPastPointData(point_data));
    if (stream.Ensure(kVlrHeaderSize) < kVlrHeaderSize) Fail(texts::kLasEndsInHeader);
    const char* record = stream.Data();
    // The user ID is a field of 16 bytes that need not end in a null, so the search for one stops
    // at 16.
    const std::string_view user_id(record + 2, ::strnlen(record + 2, 16));
    const unsigned record_id = Field<std::uint16_t>(record, 18);
    const std::uint64_t length = Field<std::uint16_t>(record, 20);
    if (user_id == kLaszipUserId && record_id == kLaszipRecordId) {
      throw ELasError(std::u16string(texts::kLazNotLas));
    }
    // The record's fields are all taken before this, as `record` and `user_id` point into the
    // stream's data.
    stream.Consume(kVlrHeaderSize);
    at += kVlrHeaderSize;
    if (point_data - at < length) Fail(texts::LasRecordsPastPointData(point_data));
    if (stream.Skip(length) < length) Fail(texts::kLasEndsInHeader);
    at += length;
  }
  return at;
}

}  // namespace

LasHeader ReadLasHeader(ByteStream& stream) {
  if (stream.Ensure(4) < 4 || std::memcmp(stream.Data(), "LASF", 4) != 0) {
    Fail(texts::kLasNoSignature);
  }
  // The shortest header is ensured first: the version and the header's own size lie within it, and
  // they tell how much more is needed.
  if (stream.Ensure(kHeaderSize12) < kHeaderSize12) Fail(texts::kLasEndsInHeader);
  LasHeader header;
  {
    const char* h = stream.Data();
    const unsigned major = Field<std::uint8_t>(h, 24);
    header.VersionMinor = Field<std::uint8_t>(h, 25);
    if (major != 1 || header.VersionMinor > 4) {
      Fail(texts::LasUnknownVersion(major, header.VersionMinor));
    }
  }
  const std::uint64_t needed = header.VersionMinor == 4   ? kHeaderSize14
                               : header.VersionMinor == 3 ? kHeaderSize13
                                                          : kHeaderSize12;
  const std::uint64_t size = Field<std::uint16_t>(stream.Data(), 94);
  // A size above the version's minimum is accepted, and the extra bytes are consumed with the
  // header.
  if (size < needed) Fail(texts::LasHeaderTooSmall(size, header.VersionMinor, needed));
  if (stream.Ensure(size) < size) Fail(texts::kLasEndsInHeader);
  const char* h = stream.Data();

  header.PointDataOffset = Field<std::uint32_t>(h, 96);
  const std::uint32_t records = Field<std::uint32_t>(h, 100);
  const unsigned format = Field<std::uint8_t>(h, 104);
  if ((format & kCompressionBits) != 0) throw ELasError(std::u16string(texts::kLazNotLas));
  if (format > 10) Fail(texts::LasUnknownPointFormat(format));
  header.PointFormat = format;
  header.RecordLength = Field<std::uint16_t>(h, 105);
  // A longer record is accepted, its surplus being extra bytes. Since the shortest format has 20
  // bytes, this also keeps RecordLength from being 0 in the divisions below.
  if (header.RecordLength < kLasPointFormatSize[format]) {
    Fail(texts::LasRecordTooShort(header.RecordLength, format, kLasPointFormatSize[format]));
  }
  header.PointCount = Field<std::uint32_t>(h, 107);
  for (int axis = 0; axis < 3; ++axis) {
    header.Scale[axis] = Field<double>(h, 131 + 8 * static_cast<std::size_t>(axis));
    header.Offset[axis] = Field<double>(h, 155 + 8 * static_cast<std::size_t>(axis));
    if (!std::isfinite(header.Scale[axis]) || header.Scale[axis] == 0) {
      Fail(texts::LasBadScale(axis));
    }
    if (!std::isfinite(header.Offset[axis])) Fail(texts::LasBadOffset(axis));
    // The file stores the maximum before the minimum for each axis, in pairs 16 bytes apart: X at
    // 179 and 187, Y at 195 and 203, Z at 211 and 219.
    header.Max[axis] = Field<double>(h, 179 + 16 * static_cast<std::size_t>(axis));
    header.Min[axis] = Field<double>(h, 187 + 16 * static_cast<std::size_t>(axis));
  }
  std::uint64_t extended_start = 0;
  std::uint32_t extended_records = 0;
  // LAS 1.3 keeps one record after the points, the waveform data packets, found by its start
  // alone (0 when there is none).
  const std::uint64_t waveform_start = header.VersionMinor == 3 ? Field<std::uint64_t>(h, 227) : 0;
  if (header.VersionMinor == 4) {
    extended_start = Field<std::uint64_t>(h, 235);
    extended_records = Field<std::uint32_t>(h, 243);
    // Formats 6 to 10 leave the legacy count 0; the 64-bit one holds every count.
    const std::uint64_t count = Field<std::uint64_t>(h, 247);
    // A 64-bit count of 0 leaves the legacy count in place.
    if (count != 0) header.PointCount = count;
  }
  // Must come before SkipRecords, whose subtraction needs the point data to start at or after the
  // header's end.
  if (header.PointDataOffset < size) {
    Fail(texts::LasPointDataInsideHeader(header.PointDataOffset, size));
  }
  stream.Consume(size);

  const std::uint64_t at = SkipRecords(stream, size, records, header.PointDataOffset);
  const std::uint64_t gap = header.PointDataOffset - at;
  // A short skip is only noted here: a file without points may end early, and where the size is
  // known the check below can give a fuller message.
  const bool all_there = stream.Skip(gap) == gap;

  // Where the file's size is known, the points must fit in it, and end before the extended
  // records that follow them.
  const std::uint64_t file_size = stream.FileSize();
  // Tests by division whether offset + count × length would pass 64 bits. If so, the end becomes
  // UINT64_MAX, so the comparisons below refuse the file instead of seeing a small wrapped number.
  const bool too_many =
      header.PointCount > (UINT64_MAX - header.PointDataOffset) / header.RecordLength;
  const std::uint64_t points_end =
      too_many ? UINT64_MAX : header.PointDataOffset + header.PointCount * header.RecordLength;
  if (file_size != 0 && header.PointCount > 0 && points_end > file_size) {
    // The number of complete records the file has room for, for the message: 1227 bytes with
    // points from 227 and records of 20 hold 50.
    const std::uint64_t whole = file_size > header.PointDataOffset
                                    ? (file_size - header.PointDataOffset) / header.RecordLength
                                    : 0;
    throw ELasError(texts::LasEndsEarly(whole, header.PointCount));
  }
  // Reached when the file's size is unknown (0), as the check above has then been passed over.
  if (!all_there && header.PointCount > 0) {
    throw ELasError(texts::LasEndsEarly(0, header.PointCount));
  }
  // With no points, `points_end` is the point data's offset, so records that start before it are
  // still refused.
  if (extended_records > 0 && extended_start < points_end) {
    Fail(texts::LasPointsPastExtendedRecords(extended_start));
  }
  if (waveform_start > 0 && waveform_start < points_end) {
    Fail(texts::LasPointsPastWaveformRecord(waveform_start));
  }
  return header;
}

}  // namespace pelmora
