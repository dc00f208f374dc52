/*
 * Builds the LAZ messages that carry values. Each function fills one form, whose key is the
 * function's own name, and passes each value with the name of its placeholder, so the names in a
 * form and in its function have to agree. The functions for a single problem return text without a
 * prefix; LazError and LazChunkError set that text after "LAZ: " or after the chunk's number.
 */
#include "conversion/readers/laz/laz_texts.h"

#include "conversion/messages/utf.h"

namespace pelmora::texts {
namespace {

// {problem} takes a whole problem text, so the problem forms below carry no "LAZ: " of their own.
constexpr LocalText kLazErrorForm{"LazError", u"LAZ: {problem}"};
constexpr LocalText kLazChunkErrorForm{"LazChunkError", u"LAZ のチャンク {chunk}: {problem}"};
constexpr LocalText kLazLaszipRecordLengthForm{
    "LazLaszipRecordLength", u"LASzip のレコードの長さ {length} が項目の数に合いません"};
constexpr LocalText kLazUnknownCompressorForm{"LazUnknownCompressor",
                                              u"圧縮方式 {compressor} は読めません"};
constexpr LocalText kLazUnknownCoderForm{"LazUnknownCoder", u"符号化方式 {coder} は読めません"};
constexpr LocalText kLazUnknownItemForm{"LazUnknownItem", u"項目の種類 {type} は読めません"};
constexpr LocalText kLazUnknownItemVersionForm{"LazUnknownItemVersion",
                                               u"項目 {item} のバージョン {version} は読めません"};
constexpr LocalText kLazItemSizesForm{
    "LazItemSizes", u"項目の大きさの和 {sum} が点レコードの長さ {length} と違います"};
constexpr LocalText kLazItemsNotFormatForm{"LazItemsNotFormat",
                                           u"項目の並びが点データ形式 {format} に合いません"};
constexpr LocalText kLazChunkTableOutsideForm{
    "LazChunkTableOutside", u"チャンク表の位置 {offset} が点データの外を指しています"};
constexpr LocalText kLazChunkTableVersionForm{"LazChunkTableVersion",
                                              u"チャンク表のバージョン {version} は読めません"};
constexpr LocalText kLazChunkPastTableForm{"LazChunkPastTable",
                                           u"チャンク {chunk} がチャンク表を越えています"};
constexpr LocalText kLazChunkCountsForm{
    "LazChunkCounts", u"チャンクの点の数の和 {held} がヘッダーの点の数 {count} と違います"};
constexpr LocalText kLazChunkNumberForm{
    "LazChunkNumber", u"チャンク表のチャンクの数 {chunks} が点の数に要る {needed} と違います"};
constexpr LocalText kLazChunkPointCountForm{
    "LazChunkPointCount", u"点の数 {stated} がチャンク表の {expected} と違います"};

// Plain decimal digits without grouping: 1234567 stays 1234567. Narrower unsigned values widen to
// 64 bits without loss.
std::u16string Number(std::uint64_t value) { return FromUtf8(std::to_string(value)); }

}  // namespace

std::u16string LazError(std::u16string_view problem) {
  return FillIn(kLazErrorForm, {{u"problem", problem}});
}

// `chunk` is printed as given; LazPointReader passes its zero-based index plus 1, so the first
// chunk reads as 1.
std::u16string LazChunkError(std::uint64_t chunk, std::u16string_view problem) {
  return FillIn(kLazChunkErrorForm, {{u"chunk", Number(chunk)}, {u"problem", problem}});
}

std::u16string LazLaszipRecordLength(std::uint64_t length) {
  return FillIn(kLazLaszipRecordLengthForm, {{u"length", Number(length)}});
}

std::u16string LazUnknownCompressor(unsigned compressor) {
  return FillIn(kLazUnknownCompressorForm, {{u"compressor", Number(compressor)}});
}

std::u16string LazUnknownCoder(unsigned coder) {
  return FillIn(kLazUnknownCoderForm, {{u"coder", Number(coder)}});
}

std::u16string LazUnknownItem(unsigned type) {
  return FillIn(kLazUnknownItemForm, {{u"type", Number(type)}});
}

// `item` goes in as text, while LazUnknownItem prints a type number.
std::u16string LazUnknownItemVersion(std::u16string_view item, unsigned version) {
  return FillIn(kLazUnknownItemVersionForm, {{u"item", item}, {u"version", Number(version)}});
}

// Both arguments have the same type, so the compiler does not notice a swap: the items' sum comes
// first, then the record length, as in 28 against 30.
std::u16string LazItemSizes(std::uint64_t sum, std::uint64_t length) {
  return FillIn(kLazItemSizesForm, {{u"sum", Number(sum)}, {u"length", Number(length)}});
}

std::u16string LazItemsNotFormat(unsigned format) {
  return FillIn(kLazItemsNotFormatForm, {{u"format", Number(format)}});
}

std::u16string LazChunkTableOutside(std::uint64_t offset) {
  return FillIn(kLazChunkTableOutsideForm, {{u"offset", Number(offset)}});
}

std::u16string LazChunkTableVersion(std::uint64_t version) {
  return FillIn(kLazChunkTableVersionForm, {{u"version", Number(version)}});
}

// The chunk's number is part of the problem text here, so it does not depend on LazChunkError to
// show it.
std::u16string LazChunkPastTable(std::uint64_t chunk) {
  return FillIn(kLazChunkPastTableForm, {{u"chunk", Number(chunk)}});
}

// `held` is the sum over the chunks and `count` the header's number: 90 and 100 report chunks
// adding up to 90 points under a header of 100.
std::u16string LazChunkCounts(std::uint64_t held, std::uint64_t count) {
  return FillIn(kLazChunkCountsForm, {{u"held", Number(held)}, {u"count", Number(count)}});
}

// For 250 points in chunks of 100, `needed` is 3, the last chunk being partly filled.
std::u16string LazChunkNumber(std::uint64_t chunks, std::uint64_t needed) {
  return FillIn(kLazChunkNumberForm, {{u"chunks", Number(chunks)}, {u"needed", Number(needed)}});
}

// `expected` is the chunk table's count, and `stated` the one that differs from it.
std::u16string LazChunkPointCount(std::uint64_t stated, std::uint64_t expected) {
  return FillIn(kLazChunkPointCountForm,
                {{u"stated", Number(stated)}, {u"expected", Number(expected)}});
}

}  // namespace pelmora::texts
