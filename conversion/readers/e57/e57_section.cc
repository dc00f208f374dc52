#include "conversion/readers/e57/e57_section.h"

#include <algorithm>
#include <cstdint>

#include "conversion/readers/e57/e57_error.h"
#include "conversion/readers/e57/e57_texts.h"

namespace pelmora {
namespace {

constexpr std::uint64_t kHeaderSize = 32;
// What the wanted streams may hold together: a real writer fills every stream of a packet
// alike, so that none runs far ahead of the others.
constexpr std::size_t kMaxKept = std::size_t{32} << 20;

std::uint64_t Load64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

unsigned Load16(const unsigned char* bytes) { return unsigned{bytes[0]} | unsigned{bytes[1]} << 8; }

}  // namespace

E57Section::E57Section(E57Pages& pages, const E57Scan& scan, std::uint64_t scan_number,
                       const std::vector<int>& wanted)
    : pages_(pages), scan_number_(scan_number), field_count_(scan.Fields.size()), wanted_(wanted) {
  streams_.resize(field_count_);
  for (const int field : wanted) {
    streams_[static_cast<std::size_t>(field)] =
        std::make_unique<E57Bytestream>(scan.Fields[static_cast<std::size_t>(field)].Bits);
  }
  const std::uint64_t start = E57Pages::Logical(scan.FileOffset);
  unsigned char header[kHeaderSize];
  pages_.Read(start, kHeaderSize, header, texts::kE57WhatSection);
  if (header[0] != 1) Refuse(texts::E57NotPointSection(scan.FileOffset));
  const std::uint64_t length = Load64(header + 8);
  if (length < kHeaderSize || length > pages_.LogicalSize() - start) {
    Refuse(texts::E57BadSectionLength(length));
  }
  end_ = start + length;
  // Every record takes a bit of the section at least, unless all its fields are constant: a
  // record count beyond that is no real scan's, and reading it would take unbounded time.
  if (scan.RecordCount / 8 > length) Refuse(texts::E57RecordsEndEarly(0, scan.RecordCount));
  const std::uint64_t data_offset = Load64(header + 16);
  position_ = E57Pages::Logical(data_offset);
  if (position_ < start + kHeaderSize || position_ > end_) {
    Refuse(texts::E57OutsideFile(texts::kE57WhatData, position_, 0));
  }
  packet_.resize(65536);
}

void E57Section::Refuse(std::u16string_view problem) const {
  throw E57Error(texts::E57FileError(texts::E57ScanError(scan_number_, problem)));
}

void E57Section::Fill(std::uint64_t values) {
  for (;;) {
    bool enough = true;
    std::size_t kept = 0;
    for (const int field : wanted_) {
      const E57Bytestream& stream = Stream(field);
      enough = enough && stream.Available() >= values;
      kept += stream.Kept();
    }
    if (enough) return;
    if (kept > kMaxKept) Refuse(texts::kE57StreamsOutOfStep);
    if (!NextPacket()) return;
  }
}

bool E57Section::NextPacket() {
  if (end_ - position_ < 4) return false;
  pages_.Read(position_, 4, packet_.data(), texts::kE57WhatPacket);
  const unsigned type = packet_[0];
  const std::size_t length = Load16(packet_.data() + 2) + std::size_t{1};
  if (length > end_ - position_) Refuse(texts::kE57PacketOverrunsSection);
  if (type > 2) Refuse(texts::E57BadPacketType(type));
  const std::uint64_t at = position_;
  position_ += length;
  if (type != 1) return true;  // an index or an ignored packet

  pages_.Read(at, length, packet_.data(), texts::kE57WhatPacket);
  if (length < 6) Refuse(texts::kE57BuffersOverrunPacket);
  const std::size_t count = Load16(packet_.data() + 4);
  if (count != field_count_) Refuse(texts::E57BytestreamCount(count, field_count_));
  std::size_t buffer_at = 6 + 2 * count;
  if (buffer_at > length) Refuse(texts::kE57BuffersOverrunPacket);
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += Load16(packet_.data() + 6 + 2 * i);
  if (total > length - buffer_at) Refuse(texts::kE57BuffersOverrunPacket);
  if ((packet_[1] & 1) != 0) {
    // Every stream restarts at the same record: the earlier packets' buffers hold as many
    // values of each, and what looks like more is the unused bits of a narrow field's last
    // byte. A field of 8 bits or more holds none such, so the fewest values are the records.
    std::uint64_t records = UINT64_MAX;
    for (const int field : wanted_) records = std::min(records, Stream(field).Available());
    for (const int field : wanted_) Stream(field).Restart(records);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = Load16(packet_.data() + 6 + 2 * i);
    if (E57Bytestream* stream = streams_[i].get()) {
      stream->Append(packet_.data() + buffer_at, size);
    }
    buffer_at += size;
  }
  return true;
}

}  // namespace pelmora
