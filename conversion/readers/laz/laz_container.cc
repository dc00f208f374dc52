/*
 * Turns the fixed header and the variable-length records into one LazContainer, failing at the
 * first field that cannot hold. ReadLazContainer reads in growing steps (signature, shortest
 * header, then the length the version needs), each after a check against the file's size. It then
 * walks the records up to the point data and passes the first LASzip record to ReadLaszipRecord,
 * with a point format and record length it has already checked. LooksLikeLaz shares only the
 * record matching: it works on a buffer, and answers false where the other would throw.
 */
#include "conversion/readers/laz/laz_container.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "conversion/messages/user_texts.h"
#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_texts.h"

namespace pelmora {
namespace {

using laz::Get16;
using laz::Get32;
using laz::Get64;

constexpr std::size_t kHeaderSize12 = 227;
constexpr std::size_t kHeaderSize13 = 235;
constexpr std::size_t kHeaderSize14 = 375;
constexpr std::size_t kVlrHeaderSize = 54;
constexpr unsigned kCompressionBits = 0xC0;
// Indexed by point format, so the format must be known to be at most 10 first. Each entry is the
// sum of the format's item sizes: format 3 is 20 + 8 + 6 = 34.
constexpr std::size_t kBaseRecordSize[11] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};

[[noreturn]] void FailHeader(std::u16string_view problem) {
  throw ELazError(texts::LasHeaderError(problem));
}

double Float64(const std::uint8_t* p) {
  const std::uint64_t bits = Get64(p);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool IsLaszipRecord(const std::uint8_t* vlr) {
  // The user ID field may fill all 16 bytes without a terminating zero, so the search for its end
  // is bounded.
  const std::string_view user_id(reinterpret_cast<const char*>(vlr + 2),
                                 ::strnlen(reinterpret_cast<const char*>(vlr + 2), 16));
  return user_id == kLaszipUserId && Get16(vlr + 18) == kLaszipRecordId;
}

}  // namespace

bool LooksLikeLaz(const std::uint8_t* header, std::size_t size) {
  if (size < kHeaderSize12 || std::memcmp(header, "LASF", 4) != 0) return false;
  if ((header[104] & kCompressionBits) != 0) return true;
  std::uint64_t at = Get16(header + 94);
  const std::uint64_t records = Get32(header + 100);
  // Only record headers that lie wholly inside the buffer are looked at; a length that leads past
  // its end stops the walk.
  for (std::uint64_t i = 0; i < records && at + kVlrHeaderSize <= size; ++i) {
    if (IsLaszipRecord(header + at)) return true;
    at += kVlrHeaderSize + Get16(header + at + 20);
  }
  return false;
}

LazContainer ReadLazContainer(LazSource& source) {
  const std::uint64_t file_size = source.Size();
  std::uint8_t h[kHeaderSize14] = {};
  if (file_size < 4) FailHeader(texts::kLasNoSignature);
  source.Read(0, h, 4);
  if (std::memcmp(h, "LASF", 4) != 0) FailHeader(texts::kLasNoSignature);
  if (file_size < kHeaderSize12) FailHeader(texts::kLasEndsInHeader);
  source.Read(0, h, kHeaderSize12);
  LazContainer c;
  const unsigned major = h[24];
  c.VersionMinor = h[25];
  // LAS 1.5 headers, which the only writer of item version 4 writes, begin as 1.4's do.
  if (major != 1 || c.VersionMinor > 5) FailHeader(texts::LasUnknownVersion(major, c.VersionMinor));
  const std::size_t needed = c.VersionMinor >= 4   ? kHeaderSize14
                             : c.VersionMinor == 3 ? kHeaderSize13
                                                   : kHeaderSize12;
  const std::uint64_t header_size = Get16(h + 94);
  if (header_size < needed)
    FailHeader(texts::LasHeaderTooSmall(header_size, c.VersionMinor, needed));
  if (file_size < header_size) FailHeader(texts::kLasEndsInHeader);
  source.Read(0, h, needed);

  c.PointDataOffset = Get32(h + 96);
  const std::uint32_t records = Get32(h + 100);
  const unsigned format_byte = h[104];
  // The top two bits mark compression and are dropped: 0x83 is format 3.
  c.PointFormat = format_byte & 0x3Fu;
  if (c.PointFormat > 10) FailHeader(texts::LasUnknownPointFormat(c.PointFormat));
  c.RecordLength = Get16(h + 105);
  if (c.RecordLength < kBaseRecordSize[c.PointFormat]) {
    FailHeader(
        texts::LasRecordTooShort(c.RecordLength, c.PointFormat, kBaseRecordSize[c.PointFormat]));
  }
  c.PointCount = Get32(h + 107);
  for (int axis = 0; axis < 3; ++axis) {
    c.Scale[axis] = Float64(h + 131 + 8 * axis);
    c.Offset[axis] = Float64(h + 155 + 8 * axis);
    if (!std::isfinite(c.Scale[axis]) || c.Scale[axis] == 0) FailHeader(texts::LasBadScale(axis));
    if (!std::isfinite(c.Offset[axis])) FailHeader(texts::LasBadOffset(axis));
  }
  c.PointDataEnd = file_size;
  if (c.VersionMinor >= 4) {
    const std::uint64_t count = Get64(h + 247);
    if (count != 0) c.PointCount = count;
    const std::uint64_t extended_start = Get64(h + 235);
    // The extended records end the points only when there are some and they start strictly between
    // the point data and the file's end; otherwise the file's end stands.
    if (Get32(h + 243) > 0 && extended_start > c.PointDataOffset && extended_start < file_size) {
      c.PointDataEnd = extended_start;
    }
  }
  if (c.PointDataOffset < header_size) {
    FailHeader(texts::LasPointDataInsideHeader(c.PointDataOffset, header_size));
  }
  if (c.PointDataOffset > file_size) FailHeader(texts::kLasEndsInHeader);

  // The LASzip record, among the variable-length records.
  std::vector<std::uint8_t> laszip;
  bool found = false;
  std::uint64_t at = header_size;
  for (std::uint32_t i = 0; i < records; ++i) {
    // The checks above and below keep `at` from passing PointDataOffset, so this unsigned
    // difference cannot wrap. With the points at 400 and `at` at 375, 25 bytes remain, too few for
    // a 54-byte record header.
    if (c.PointDataOffset - at < kVlrHeaderSize) {
      FailHeader(texts::LasRecordsPastPointData(c.PointDataOffset));
    }
    std::uint8_t vlr[kVlrHeaderSize];
    source.Read(at, vlr, kVlrHeaderSize);
    at += kVlrHeaderSize;
    const std::uint64_t length = Get16(vlr + 20);
    if (c.PointDataOffset - at < length)
      FailHeader(texts::LasRecordsPastPointData(c.PointDataOffset));
    // The first match wins, but the walk goes on, so the bounds of the later records are checked
    // too.
    if (!found && IsLaszipRecord(vlr)) {
      laszip.resize(static_cast<std::size_t>(length));
      source.Read(at, laszip.data(), laszip.size());
      found = true;
    }
    at += length;
  }
  if (!found) throw ELazError(texts::LazError(texts::kLazNoLaszipRecord));
  c.Parameters = ReadLaszipRecord(laszip.data(), laszip.size(), c.PointFormat, c.RecordLength);
  return c;
}

}  // namespace pelmora
