// Every text a user reads, by its name in the table, against its literal text: a typo in a
// message, a lost blank or a half-width full stop where a full-width one belongs fails here.
#include "conversion/messages/user_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/messages/utf.h"

namespace pelmora {
namespace {

struct TextRow {
  const char* key;
  std::u16string text;
  std::u16string literal;
};

TEST(UserTextsTest, EveryTextIsItsLiteral) {
  using namespace texts;
  const std::string long_token(60, 'w');
  const TextRow rows[] = {
      {"kUnsupportedFormat", std::u16string(kUnsupportedFormat), u"対応していないファイル形式です．"},
      {"kDxfNotWritten", std::u16string(kDxfNotWritten),
       u"DXF ファイルが開かれている可能性があります．"},
      {"kDxfWritten", std::u16string(kDxfWritten), u"DXF ファイルを作成しました．"},
      {"kTooManyMeshLines", std::u16string(kTooManyMeshLines),
       u"メッシュの線が多すぎます．ピッチを大きくしてください．"},
      {"kZeroDivide", std::u16string(kZeroDivide), u"0 による浮動小数点数除算"},
      {"kInvalidOp", std::u16string(kInvalidOp), u"不正な浮動小数点数演算命令"},
      {"kOverflow", std::u16string(kOverflow), u"浮動小数点数のオーバーフロー"},
      {"kEncodingError", std::u16string(kEncodingError),
       u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"},
      {"kMemoCapacityExceeded", std::u16string(kMemoCapacityExceeded),
       u"テキストがメモの容量を超えています"},
      {"CannotOpenFile", CannotOpenFile(u"/scans/a.ply", u"No such file or directory"),
       u"ファイル /scans/a.ply は開けません。 No such file or directory "},
      {"OutputIsAnInput", OutputIsAnInput(u"/scans/a.ply"),
       u"出力ファイル /scans/a.ply は入力ファイルの一つです．変換しませんでした．"},
      {"DxfNotWrittenBecause", DxfNotWrittenBecause(u"No space left on device"),
       u"DXF ファイルが開かれている可能性があります． No space left on device"},
      {"kInterrupted", std::u16string(kInterrupted),
       u"中断されました．DXF ファイルは作成していません．"},
      {"kOutOfMemory", std::u16string(kOutOfMemory), u"メモリが足りません．"},
      {"kUnexpectedError", std::u16string(kUnexpectedError), u"予期しないエラーが発生しました．"},
      {"ResultLinesLost", ResultLinesLost(u"Broken pipe"),
       u"結果を標準出力に書き込めません． Broken pipe"},
      {"NoteAtLine", NoteAtLine(12, u"note"), u"line 12: note"},
      {"kTextEndsAtNul", std::u16string(kTextEndsAtNul),
       u"U+0000 でテキストが終わります．これより後は変換されません．"},
      {"LongLinesCut(1)", LongLinesCut(1),
       u"この行は 4096 文字を超えています．4096 文字目までを読みました．"},
      {"LongLinesCut(3)", LongLinesCut(3),
       u"この行は 4096 文字を超えています．4096 文字目までを読みました．ほかに 2 "
       u"行が同じく長すぎます．"},
      {"PlyHeaderLineError", PlyHeaderLineError(4, u"problem"),
       u"PLY header, line 4: problem."},
      {"PlyNotAKeyword", PlyNotAKeyword("elemnt"), u"\"elemnt\" is not a header keyword"},
      {"PlyNotAKeyword(long)", PlyNotAKeyword(long_token),
       u"\"" + std::u16string(40, u'w') + u"...\" is not a header keyword"},
      {"PlyUnknownFormat", PlyUnknownFormat("ascii 2.0"),
       u"the format \"ascii 2.0\" is not \"ascii 1.0\", \"binary_little_endian 1.0\" or "
       u"\"binary_big_endian 1.0\""},
      {"kPlySecondFormat", std::u16string(kPlySecondFormat), u"a second format line"},
      {"kPlyElementBeforeFormat", std::u16string(kPlyElementBeforeFormat),
       u"an element comes before the format line"},
      {"PlyLineForm", PlyLineForm(u"element <name> <count>"),
       u"such a line reads \"element <name> <count>\""},
      {"PlyCountNotANumber", PlyCountNotANumber("-3"),
       u"the element count \"-3\" is not a whole number"},
      {"PlySecondElement", PlySecondElement("vertex"), u"a second element \"vertex\""},
      {"kPlyPropertyBeforeElement", std::u16string(kPlyPropertyBeforeElement),
       u"a property comes before any element"},
      {"PlyUnknownType", PlyUnknownType("float16"), u"\"float16\" is not a property type"},
      {"PlyListCountNotInteger", PlyListCountNotInteger("float"),
       u"a list's count type \"float\" is not an integer type"},
      {"PlySecondProperty", PlySecondProperty("x"),
       u"a second property \"x\" in one element"},
      {"kPlyHeaderLineTooLong", std::u16string(kPlyHeaderLineTooLong),
       u"the line is too long for a header"},
      {"PlyHeaderError", PlyHeaderError(u"problem"), u"PLY header: problem."},
      {"kPlyNoEndHeader", std::u16string(kPlyNoEndHeader),
       u"the file ends before \"end_header\""},
      {"kPlyNoVertexElement", std::u16string(kPlyNoVertexElement),
       u"there is no element \"vertex\""},
      {"PlyNoCoordinate", PlyNoCoordinate("z"), u"element \"vertex\" has no property \"z\""},
      {"PlyListCoordinate", PlyListCoordinate("x"),
       u"property \"x\" of element \"vertex\" is a list"},
      {"PlyBodyLineError", PlyBodyLineError(9, u"problem"), u"line 9: problem."},
      {"PlyNotANumberOfType", PlyNotANumberOfType("abc", "uchar"),
       u"\"abc\" is not a number of type uchar"},
      {"PlyNegativeListLength", PlyNegativeListLength("-1"),
       u"the list length \"-1\" is negative"},
      {"PlyTooFewValues", PlyTooFewValues("face"), u"too few values for element \"face\""},
      {"PlyTooManyValues", PlyTooManyValues("vertex"),
       u"more values than element \"vertex\" has properties"},
      {"kPlyBodyLineTooLong", std::u16string(kPlyBodyLineTooLong), u"the line is too long"},
      {"PlyAsciiEndsEarly", PlyAsciiEndsEarly(20, "face", 1, 2),
       u"line 20: the file ends before element \"face\" is complete (1 of 2 read)."},
      {"PlyBinaryEndsEarly", PlyBinaryEndsEarly("vertex", 19996, 20000),
       u"the file ends early, in element \"vertex\" (19996 of 20000 read)."},
      {"PlyBinaryNegativeListLength", PlyBinaryNegativeListLength("face", 0),
       u"a list of element \"face\" (number 1) has a negative length."},
      {"LeftOutVertices", LeftOutVertices(3),
       u"3 vertices with a coordinate that is not a number were left out"},
      {"kAnyPlyHint", std::u16string(kAnyPlyHint),
       u"this PLY file can be converted with --any-ply"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(ToUtf8(row.text), ToUtf8(row.literal));
  }
}

}  // namespace
}  // namespace pelmora
