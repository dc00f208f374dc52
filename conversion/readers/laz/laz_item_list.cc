/*
 * Parses the LASzip record and accepts it only if its items are exactly those the point format
 * calls for. Each entry is checked alone against kKinds for type, version and size; then the list
 * as a whole is checked against the record length, kFormatItems and the compressor. The caller
 * must have limited the point format to 0 to 10, since it indexes a table here.
 */
#include "conversion/readers/laz/laz_item_list.h"

#include <string>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_texts.h"

namespace pelmora {
namespace {

using laz::Get16;
using laz::Get32;

constexpr std::size_t kFixedPart = 34;
constexpr std::size_t kItemSize = 6;

[[noreturn]] void Fail(std::u16string_view problem) { throw ELazError(texts::LazError(problem)); }

struct ItemKind {
  LazItemType Type;
  const char16_t* Name;
  std::size_t Size;  // 0: any size from 1 on
  unsigned LowestVersion, HighestVersion;
};

constexpr ItemKind kKinds[] = {
    {LazItemType::kByte, u"BYTE", 0, 1, 2},
    {LazItemType::kPoint10, u"POINT10", 20, 1, 2},
    {LazItemType::kGpsTime11, u"GPSTIME11", 8, 1, 2},
    {LazItemType::kRgb12, u"RGB12", 6, 1, 2},
    {LazItemType::kWavePacket13, u"WAVEPACKET13", 29, 1, 1},
    {LazItemType::kPoint14, u"POINT14", 30, 2, 4},
    {LazItemType::kRgb14, u"RGB14", 6, 3, 4},
    {LazItemType::kRgbNir14, u"RGBNIR14", 8, 3, 4},
    {LazItemType::kWavePacket14, u"WAVEPACKET14", 29, 3, 4},
    {LazItemType::kByte14, u"BYTE14", 0, 3, 4},
};

const ItemKind* KindOf(unsigned type) {
  for (const ItemKind& kind : kKinds) {
    if (static_cast<unsigned>(kind.Type) == type) return &kind;
  }
  return nullptr;
}

using T = LazItemType;
// The items of each base format, before any extra bytes.
const std::vector<LazItemType> kFormatItems[11] = {
    {T::kPoint10},
    {T::kPoint10, T::kGpsTime11},
    {T::kPoint10, T::kRgb12},
    {T::kPoint10, T::kGpsTime11, T::kRgb12},
    {T::kPoint10, T::kGpsTime11, T::kWavePacket13},
    {T::kPoint10, T::kGpsTime11, T::kRgb12, T::kWavePacket13},
    {T::kPoint14},
    {T::kPoint14, T::kRgb14},
    {T::kPoint14, T::kRgbNir14},
    {T::kPoint14, T::kWavePacket14},
    {T::kPoint14, T::kRgbNir14, T::kWavePacket14},
};

// Whether the items are those of `format`, with the extra bytes item when there are some.
bool MatchesFormat(const std::vector<LazItem>& items, unsigned format) {
  // The order counts as well as the types, so a swapped, repeated or missing item fails. One item
  // more than the format needs is allowed, and it must be the extra bytes.
  const std::vector<LazItemType>& wanted = kFormatItems[format];
  if (items.size() != wanted.size() && items.size() != wanted.size() + 1) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (items[i].Type != wanted[i]) return false;
  }
  if (items.size() == wanted.size()) return true;
  return items.back().Type == (format <= 5 ? T::kByte : T::kByte14);
}

}  // namespace

LazParameters ReadLaszipRecord(const std::uint8_t* data, std::size_t size, unsigned point_format,
                               std::size_t record_length) {
  // The size test comes first, so the subtraction cannot wrap and the count at byte 32 can be
  // read. A record of 52 bytes has 18 after the fixed part and must state 3 items.
  if (size < kFixedPart + kItemSize || (size - kFixedPart) % kItemSize != 0 ||
      Get16(data + 32) != (size - kFixedPart) / kItemSize) {
    Fail(texts::LazLaszipRecordLength(size));
  }
  LazParameters parameters;
  const unsigned compressor = Get16(data);
  if (compressor < 1 || compressor > 3) Fail(texts::LazUnknownCompressor(compressor));
  parameters.Compressor = static_cast<LazCompressor>(compressor);
  const unsigned coder = Get16(data + 2);
  if (coder != 0) Fail(texts::LazUnknownCoder(coder));
  if (Get32(data + 8) & 1u) Fail(texts::kLazCompatibilityMode);
  parameters.ChunkSize = Get32(data + 12);

  const std::size_t count = Get16(data + 32);
  std::size_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = data + kFixedPart + kItemSize * i;
    const unsigned type = Get16(entry);
    const ItemKind* kind = KindOf(type);
    if (kind == nullptr) Fail(texts::LazUnknownItem(type));
    LazItem item{kind->Type, Get16(entry + 2), Get16(entry + 4)};
    if (item.Version < kind->LowestVersion || item.Version > kind->HighestVersion) {
      Fail(texts::LazUnknownItemVersion(kind->Name, item.Version));
    }
    // Version 2 of POINT14 is handled as version 3, so the returned list holds only 3 or 4 for it.
    if (item.Type == T::kPoint14 && item.Version == 2) item.Version = 3;
    // A table size of 0 marks the extra bytes items, which may have any size but zero.
    if (kind->Size != 0 ? item.Size != kind->Size : item.Size == 0) {
      Fail(texts::LazItemsNotFormat(point_format));
    }
    sum += item.Size;
    parameters.Items.push_back(item);
  }
  // For format 3 with 4 extra bytes the sum is 20 + 8 + 6 + 4 = 38, which must be the header's
  // record length. The sum cannot overflow: 65535 items of 65535 bytes still fit in 32 bits.
  if (sum != record_length) Fail(texts::LazItemSizes(sum, record_length));
  const bool layered = parameters.Compressor == LazCompressor::kLayeredChunked;
  // Formats 6 to 10 must come with the layered compressor and formats 0 to 5 with one of the other
  // two; a mismatch either way is refused.
  if (!MatchesFormat(parameters.Items, point_format) || layered != (point_format >= 6)) {
    Fail(texts::LazItemsNotFormat(point_format));
  }
  // Only the pointwise compressor, which does not divide its points into chunks, may leave the
  // chunk size at zero.
  if (parameters.Compressor != LazCompressor::kPointwise && parameters.ChunkSize == 0) {
    Fail(texts::kLazChunkSizeZero);
  }
  return parameters;
}

}  // namespace pelmora
