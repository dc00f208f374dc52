// The LAZ decoder's messages against their literal texts in both languages.
#include "conversion/readers/laz/laz_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "conversion/messages/language.h"
#include "conversion/messages/utf.h"
#include "tests/conversion/in_language.h"

namespace pelmora {
namespace {

// Calls each message maker twice, first in the language the test starts in and then under an
// English guard, and compares both results with literals typed out in the table. The makers take
// no language argument: they follow a setting shared by the process, so the order of the two
// checks matters. The table is written by hand, so a new message is covered only once a row is
// added for it.
TEST(LazTextsTest, EveryTextIsItsLiteralInBothLanguages) {
  using namespace texts;
  // Where a message takes two numbers, the row gives two different ones, so that swapped arguments
  // show: LazItemSizes(20, 21) must put 20 as the sum of the items and 21 as the record length, in
  // both languages.
  const struct {
    // Used only to name the row in a failure's trace; it is not compared with anything.
    const char* key;
    // A callable and not a finished string, because the text has to be built anew after the
    // language changes. A string stored here would be made once, while the table is filled, and
    // could not match both literals. The constants are wrapped in lambdas for the same reason,
    // their conversion to a string running at each call.
    std::function<std::u16string()> make;
    // Expected while no guard is alive, so the test relies on Japanese being the language in force
    // when it starts.
    std::u16string japanese;
    std::u16string english;
  } rows[] = {
      {"LazError", [] { return LazError(u"x"); }, u"LAZ: x", u"LAZ: x"},
      {"LazChunkError", [] { return LazChunkError(3, u"x"); }, u"LAZ のチャンク 3: x",
       u"LAZ chunk 3: x"},
      {"kLazNoLaszipRecord", [] { return std::u16string(kLazNoLaszipRecord); },
       u"点データ形式が圧縮を示していますが，LASzip のレコードがありません",
       u"its point data format marks compressed points, but it has no LASzip record"},
      {"kLazNotFromPipe", [] { return std::u16string(kLazNotFromPipe); },
       u"LAZ ファイルは標準入力やパイプからは読めません．ファイルとして保存してください",
       u"a LAZ file cannot be read from standard input or a pipe: save it as a file first"},
      {"LazLaszipRecordLength", [] { return LazLaszipRecordLength(41); },
       u"LASzip のレコードの長さ 41 が項目の数に合いません",
       u"the LASzip record's length 41 does not match its number of items"},
      {"LazUnknownCompressor", [] { return LazUnknownCompressor(16); }, u"圧縮方式 16 は読めません",
       u"compressor 16 is not read"},
      {"LazUnknownCoder", [] { return LazUnknownCoder(15); }, u"符号化方式 15 は読めません",
       u"coder 15 is not read"},
      {"LazUnknownItem", [] { return LazUnknownItem(22); }, u"項目の種類 22 は読めません",
       u"item type 22 is not read"},
      {"LazUnknownItemVersion", [] { return LazUnknownItemVersion(u"POINT10", 6); },
       u"項目 POINT10 のバージョン 6 は読めません", u"version 6 of item POINT10 is not read"},
      {"LazItemSizes", [] { return LazItemSizes(20, 21); },
       u"項目の大きさの和 20 が点レコードの長さ 21 と違います",
       u"the items add up to 20 bytes, not the point record length 21"},
      {"LazItemsNotFormat", [] { return LazItemsNotFormat(2); },
       u"項目の並びが点データ形式 2 に合いません", u"the items do not match point data format 2"},
      {"kLazCompatibilityMode", [] { return std::u16string(kLazCompatibilityMode); },
       u"LAS 1.4 互換モードで圧縮されたファイルは読めません",
       u"files compressed in LAS 1.4 compatibility mode are not read"},
      {"kLazChunkSizeZero", [] { return std::u16string(kLazChunkSizeZero); },
       u"チャンクの点の数が 0 です", u"the chunk size is 0 points"},
      {"LazChunkTableOutside", [] { return LazChunkTableOutside(100); },
       u"チャンク表の位置 100 が点データの外を指しています",
       u"the chunk table's position 100 lies outside the point data"},
      {"LazChunkTableVersion", [] { return LazChunkTableVersion(1); },
       u"チャンク表のバージョン 1 は読めません", u"chunk table version 1 is not read"},
      {"kLazChunkTableDamaged", [] { return std::u16string(kLazChunkTableDamaged); },
       u"チャンク表が壊れています", u"the chunk table is damaged"},
      {"kLazNoChunkTable", [] { return std::u16string(kLazNoChunkTable); },
       u"チャンクごとに点の数が違うのにチャンク表がありません",
       u"its chunks vary in size but it has no chunk table"},
      {"LazChunkPastTable", [] { return LazChunkPastTable(2); },
       u"チャンク 2 がチャンク表を越えています", u"chunk 2 runs past the chunk table"},
      {"LazChunkCounts", [] { return LazChunkCounts(5, 6); },
       u"チャンクの点の数の和 5 がヘッダーの点の数 6 と違います",
       u"the chunks hold 5 points, but the header counts 6"},
      {"LazChunkNumber", [] { return LazChunkNumber(1, 2); },
       u"チャンク表のチャンクの数 1 が点の数に要る 2 と違います",
       u"the chunk table lists 1 chunks, but the points need 2"},
      {"kLazStreamEndsEarly", [] { return std::u16string(kLazStreamEndsEarly); },
       u"圧縮データが途中で終わっています", u"the compressed data ends early"},
      {"kLazStreamDamaged", [] { return std::u16string(kLazStreamDamaged); },
       u"圧縮データが壊れています", u"the compressed data is damaged"},
      {"LazChunkPointCount", [] { return LazChunkPointCount(999, 1000); },
       u"点の数 999 がチャンク表の 1000 と違います",
       u"it holds 999 points, but the chunk table says 1000"},
      {"kLazChunkEndsElsewhere", [] { return std::u16string(kLazChunkEndsElsewhere); },
       u"圧縮データがチャンク表の示す位置で終わっていません",
       u"its compressed data does not end where the chunk table says"},
      {"kLazLayersPastChunk", [] { return std::u16string(kLazLayersPastChunk); },
       u"層の大きさの和がチャンクを越えています", u"its layers run past its end"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // Must stay ahead of the guard below, which would turn this text into English.
    EXPECT_EQ(ToUtf8(row.make()), ToUtf8(row.japanese));
    // Lives to the end of this pass of the loop. The next row's Japanese check needs the earlier
    // language back by then, so the guard cannot move out of the loop.
    const testing::InLanguage english(Language::kEnglish);
    EXPECT_EQ(ToUtf8(row.make()), ToUtf8(row.english));
  }
}

}  // namespace
}  // namespace pelmora
