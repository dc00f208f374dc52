// The messages of the LAZ decoder, in the program's Japanese here and in English in po/en.po
// under the same keys (see LocalText). A problem of the file as a whole reads "LAZ: <problem>";
// a problem of one chunk "LAZ のチャンク <chunk>: <problem>", chunks counted from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/messages/local_text.h"

namespace pelmora::texts {

std::u16string LazError(std::u16string_view problem);
std::u16string LazChunkError(std::uint64_t chunk, std::u16string_view problem);

// The LASzip record and its item list.
inline constexpr LocalText kLazNoLaszipRecord{
    "kLazNoLaszipRecord", u"点データ形式が圧縮を示していますが，LASzip のレコードがありません"};
std::u16string LazLaszipRecordLength(std::uint64_t length);
std::u16string LazUnknownCompressor(unsigned compressor);
std::u16string LazUnknownCoder(unsigned coder);
std::u16string LazUnknownItem(unsigned type);
std::u16string LazUnknownItemVersion(std::u16string_view item, unsigned version);
std::u16string LazItemSizes(std::uint64_t sum, std::uint64_t length);
std::u16string LazItemsNotFormat(unsigned format);
inline constexpr LocalText kLazCompatibilityMode{
    "kLazCompatibilityMode", u"LAS 1.4 互換モードで圧縮されたファイルは読めません"};
inline constexpr LocalText kLazChunkSizeZero{"kLazChunkSizeZero", u"チャンクの点の数が 0 です"};

inline constexpr LocalText kLazNotFromPipe{
    "kLazNotFromPipe",
    u"LAZ ファイルは標準入力やパイプからは読めません．ファイルとして保存してください"};

// The chunk table.
std::u16string LazChunkTableOutside(std::uint64_t offset);
std::u16string LazChunkTableVersion(std::uint64_t version);
inline constexpr LocalText kLazChunkTableDamaged{"kLazChunkTableDamaged",
                                                 u"チャンク表が壊れています"};
inline constexpr LocalText kLazNoChunkTable{
    "kLazNoChunkTable", u"チャンクごとに点の数が違うのにチャンク表がありません"};
std::u16string LazChunkPastTable(std::uint64_t chunk);
std::u16string LazChunkCounts(std::uint64_t held, std::uint64_t count);
// Chunks of a fixed size: the table's count against the count the points need.
std::u16string LazChunkNumber(std::uint64_t chunks, std::uint64_t needed);

// One chunk's data.
inline constexpr LocalText kLazStreamEndsEarly{"kLazStreamEndsEarly",
                                               u"圧縮データが途中で終わっています"};
inline constexpr LocalText kLazStreamDamaged{"kLazStreamDamaged", u"圧縮データが壊れています"};
std::u16string LazChunkPointCount(std::uint64_t stated, std::uint64_t expected);
inline constexpr LocalText kLazChunkEndsElsewhere{
    "kLazChunkEndsElsewhere", u"圧縮データがチャンク表の示す位置で終わっていません"};
inline constexpr LocalText kLazLayersPastChunk{"kLazLayersPastChunk",
                                               u"層の大きさの和がチャンクを越えています"};

}  // namespace pelmora::texts
