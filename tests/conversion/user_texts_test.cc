// Every text a user reads, by its name in the table, against its literal text in both languages:
// a typo in a message, a lost blank, a half-width full stop where a full-width one belongs, or
// a translation missing from po/en.po fails here. The Japanese column is the program's own text,
// which the Japanese and C locales keep byte for byte.
#include "conversion/messages/user_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "conversion/messages/language.h"
#include "conversion/messages/utf.h"
#include "tests/conversion/in_language.h"

namespace pelmora {
namespace {

using texts::Language;

// One text the user may read. The row holds a way to make the text rather than the text itself,
// because the same row is made twice, once in each language, and compared with one literal each
// time. The fields are filled by position in the table, so their order here is the order of the
// braces there.
struct TextRow {
  // Serves only as the label in a failure's trace; nothing is looked up by it. Rows that call one
  // function with different arguments therefore carry different keys, such as "LongLinesCut(1)"
  // and "LongLinesCut(3)", so that a failure tells which case broke.
  const char* key;
  // Called once for each language, and the text is built during the call. A finished string stored
  // here would keep whatever language was in force when the table was built, and one of the two
  // expectations would then fail. It must hold a callable: calling an empty std::function throws
  // std::bad_function_call.
  std::function<std::u16string()> make;
  std::u16string japanese;
  // Expected while English is in force. The arguments may stand in another order than in the
  // Japanese: PlyBinaryEndsEarly("vertex", 19996, 20000) names 20000 first in Japanese and 19996
  // first in English, so the row also shows that each number lands in its own place. Text passed
  // in by the caller stays as it is, which is why one English literal holds a Japanese reason.
  std::u16string english;
};

// Turns a constant text into the same kind of maker that the rows with arguments write as lambdas,
// so one loop can treat both alike. It is a template so as not to depend on the constants' type,
// which only has to convert to std::u16string when the conversion is written out.
template <class Text>
std::function<std::u16string()> Of(const Text& text) {
  // The conversion stands inside the lambda, so it runs anew at each call and can follow a change
  // of language; done outside, it would happen once, while the table is built. The capture is by
  // reference, so the argument must outlive the returned function. The named constants of the
  // texts namespace do, but a temporary would be gone before the loop calls it.
  return [&text] { return std::u16string(text); };
}

// Builds the whole table first, then makes each text in Japanese and again in English. The table
// is written by hand, so a new message is checked only once it has a row here, and a message whose
// wording depends on its arguments needs a row for each wording, as one cut line and several cut
// lines have. The test expects to start with Japanese in force.
TEST(UserTextsTest, EveryTextIsItsLiteralInBothLanguages) {
  using namespace texts;
  // Longer than the 40 characters that a message quotes of it, so that the shortened form appears.
  // One row's lambda captures it by reference, so it has to stay in scope until the loop below has
  // ended.
  const std::string long_token(60, 'w');
  // The quotation expected for the 60 letters above: the first 40, then three dots, with the dots
  // inside the closing quotation mark. The short token "elemnt" in the row before it is quoted
  // whole. The middle piece is a std::u16string because two plain literals cannot be joined with
  // +.
  const std::u16string shortened = u"\"" + std::u16string(40, u'w') + u"...\"";
  // Several rows pin a derived number. LongLinesCut(3) speaks of 2 more lines, as the line it is
  // noted at is the first of the 3. PlyBinaryNegativeListLength("face", 0) counts from 0 but
  // prints number 1, and coordinate indices 0, 1 and 2 print as x, y and z. Memory is in decimal
  // units and rounded up: 1 byte gives 1 MB, 86500001 gives 87 MB and 4210000000 gives 4.3 GB.
  // DxfFolderNotWritable adds a full stop only to a reason that does not end in one.
  const TextRow rows[] = {
      {"kUnsupportedFormat", Of(kUnsupportedFormat), u"対応していないファイル形式です．",
       u"This file format is not supported."},
      {"kDxfNotWritten", Of(kDxfNotWritten), u"DXF ファイルが開かれている可能性があります．",
       u"The DXF file may be open in another program."},
      {"kDxfWritten", Of(kDxfWritten), u"DXF ファイルを作成しました．",
       u"The DXF file has been created."},
      {"kFlipYCaption", Of(kFlipYCaption), u"Y 反転", u"Flip Y"},
      {"kFlipZCaption", Of(kFlipZCaption), u"Z 反転", u"Flip Z"},
      {"kMeshCaption", Of(kMeshCaption), u"メッシュ作成", u"Mesh"},
      {"kTooManyMeshLines", Of(kTooManyMeshLines),
       u"メッシュの線が多すぎます．ピッチを大きくしてください．",
       u"The mesh has too many lines. Make the pitch larger."},
      {"kZeroDivide", Of(kZeroDivide), u"0 による浮動小数点数除算",
       u"Floating point division by zero"},
      {"kInvalidOp", Of(kInvalidOp), u"不正な浮動小数点数演算命令",
       u"Invalid floating point operation"},
      {"kOverflow", Of(kOverflow), u"浮動小数点数のオーバーフロー", u"Floating point overflow"},
      {"kEncodingError", Of(kEncodingError),
       u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません",
       u"No mapping for the Unicode character exists in the target multi-byte code page"},
      {"kMemoCapacityExceeded", Of(kMemoCapacityExceeded), u"テキストがメモの容量を超えています",
       u"Text exceeds memo capacity"},
      {"CannotOpenFile", [] { return CannotOpenFile(u"/scans/a.ply", u"No such file"); },
       u"ファイル /scans/a.ply は開けません。 No such file ",
       u"Cannot open file /scans/a.ply: No such file"},
      {"FileChangedWhileRead", [] { return FileChangedWhileRead(u"/scans/a.ply"); },
       u"ファイル /scans/a.ply は読み込んでいる間に変更されました",
       u"The file /scans/a.ply changed while it was being read"},
      {"OutputIsAnInput", [] { return OutputIsAnInput(u"/scans/a.ply"); },
       u"出力ファイル /scans/a.ply は入力ファイルの一つです．変換しませんでした．",
       u"The output file /scans/a.ply is one of the inputs. It was not converted."},
      {"DxfNotWrittenBecause", [] { return DxfNotWrittenBecause(u"No space left on device"); },
       u"DXF ファイルが開かれている可能性があります． No space left on device",
       u"The DXF file may be open in another program. No space left on device"},
      {"kInterrupted", Of(kInterrupted), u"中断されました．DXF ファイルは作成していません．",
       u"Interrupted. The DXF file was not made."},
      {"kOutOfMemory", Of(kOutOfMemory), u"メモリが足りません．", u"Not enough memory."},
      {"kUnexpectedError", Of(kUnexpectedError), u"予期しないエラーが発生しました．",
       u"An unexpected error occurred."},
      {"ResultLinesLost", [] { return ResultLinesLost(u"Broken pipe"); },
       u"結果を標準出力に書き込めません． Broken pipe",
       u"Cannot write the results to standard output. Broken pipe"},
      {"NoteAtLine", [] { return NoteAtLine(12, u"note"); }, u"line 12: note", u"line 12: note"},
      {"kTextEndsAtNul", Of(kTextEndsAtNul),
       u"U+0000 でテキストが終わります．これより後は変換されません．",
       u"The text ends at a U+0000. What follows is not converted."},
      {"LongLinesCut(1)", [] { return LongLinesCut(1); },
       u"この行は 4096 文字を超えています．4096 文字目までを読みました．",
       u"This line is longer than 4096 characters. It was read up to the 4096th."},
      {"LongLinesCut(3)", [] { return LongLinesCut(3); },
       u"この行は 4096 文字を超えています．4096 文字目までを読みました．ほかに 2 "
       u"行が同じく長すぎます．",
       u"This line is longer than 4096 characters. It was read up to the 4096th. 2 more lines "
       u"are as long."},
      {"CoordinatesNotNumbers", [] { return CoordinatesNotNumbers(5); },
       u"数値でない座標を 0 として読みました．この行を含めて 5 個です．",
       u"A coordinate that is not a number was read as 0. There are 5 from this line on."},
      {"FewerVerticesThanDeclared", [] { return FewerVerticesThanDeclared(10, 7); },
       u"ヘッダーの頂点数は 10 ですが，頂点は 7 個で終わりました．",
       u"The header declares 10 vertices, but the body ended after 7."},
      {"PlyHeaderLineError", [] { return PlyHeaderLineError(4, u"problem"); },
       u"PLY ヘッダーの 4 行目: problem", u"PLY header, line 4: problem."},
      {"PlyNotAKeyword", [] { return PlyNotAKeyword("elemnt"); },
       u"\"elemnt\" はヘッダーのキーワードではありません", u"\"elemnt\" is not a header keyword"},
      {"PlyNotAKeyword(long)", [&] { return PlyNotAKeyword(long_token); },
       shortened + u" はヘッダーのキーワードではありません",
       shortened + u" is not a header keyword"},
      {"PlyUnknownFormat", [] { return PlyUnknownFormat("ascii 2.0"); },
       u"形式 \"ascii 2.0\" は \"ascii 1.0\"，\"binary_little_endian 1.0\"，"
       u"\"binary_big_endian 1.0\" のどれでもありません",
       u"the format \"ascii 2.0\" is not \"ascii 1.0\", \"binary_little_endian 1.0\" or "
       u"\"binary_big_endian 1.0\""},
      {"kPlySecondFormat", Of(kPlySecondFormat), u"2 つ目の format 行があります",
       u"a second format line"},
      {"kPlyElementBeforeFormat", Of(kPlyElementBeforeFormat),
       u"format 行より前に element があります", u"an element comes before the format line"},
      {"PlyLineForm", [] { return PlyLineForm(u"element <name> <count>"); },
       u"この行は \"element <name> <count>\" と書きます",
       u"such a line reads \"element <name> <count>\""},
      {"PlyCountNotANumber", [] { return PlyCountNotANumber("-3"); },
       u"要素の数 \"-3\" が整数ではありません", u"the element count \"-3\" is not a whole number"},
      {"PlySecondElement", [] { return PlySecondElement("vertex"); },
       u"2 つ目の要素 \"vertex\" があります", u"a second element \"vertex\""},
      {"kPlyPropertyBeforeElement", Of(kPlyPropertyBeforeElement),
       u"どの element よりも前に property があります", u"a property comes before any element"},
      {"PlyUnknownType", [] { return PlyUnknownType("float16"); },
       u"\"float16\" はプロパティの型ではありません", u"\"float16\" is not a property type"},
      {"PlyListCountNotInteger", [] { return PlyListCountNotInteger("float"); },
       u"リストの個数の型 \"float\" が整数型ではありません",
       u"a list's count type \"float\" is not an integer type"},
      {"PlySecondProperty", [] { return PlySecondProperty("x"); },
       u"一つの要素に 2 つ目のプロパティ \"x\" があります",
       u"a second property \"x\" in one element"},
      {"kPlyHeaderLineTooLong", Of(kPlyHeaderLineTooLong), u"ヘッダーの行としては長すぎます",
       u"the line is too long for a header"},
      {"kPlyTooManyNames", Of(kPlyTooManyNames),
       u"要素，または一つの要素のプロパティが 4294967294 個を超えています",
       u"there are more than 4294967294 elements, or properties of one element"},
      {"PlyHeaderError", [] { return PlyHeaderError(u"problem"); }, u"PLY ヘッダー: problem",
       u"PLY header: problem."},
      {"kPlyNoEndHeader", Of(kPlyNoEndHeader), u"\"end_header\" の前でファイルが終わっています",
       u"the file ends before \"end_header\""},
      {"kPlyNoVertexElement", Of(kPlyNoVertexElement), u"要素 \"vertex\" がありません",
       u"there is no element \"vertex\""},
      {"PlyNoCoordinate", [] { return PlyNoCoordinate("z"); },
       u"要素 \"vertex\" にプロパティ \"z\" がありません",
       u"element \"vertex\" has no property \"z\""},
      {"PlyListCoordinate", [] { return PlyListCoordinate("x"); },
       u"要素 \"vertex\" のプロパティ \"x\" がリストです",
       u"property \"x\" of element \"vertex\" is a list"},
      {"PlyBodyLineError", [] { return PlyBodyLineError(9, u"problem"); },
       u"9 行目: problem", u"line 9: problem."},
      {"PlyNotANumberOfType", [] { return PlyNotANumberOfType("abc", "uchar"); },
       u"\"abc\" は uchar 型の数ではありません", u"\"abc\" is not a number of type uchar"},
      {"PlyNegativeListLength", [] { return PlyNegativeListLength("-1"); },
       u"リストの長さ \"-1\" が負です", u"the list length \"-1\" is negative"},
      {"PlyTooFewValues", [] { return PlyTooFewValues("face"); },
       u"要素 \"face\" の値が足りません", u"too few values for element \"face\""},
      {"PlyTooManyValues", [] { return PlyTooManyValues("vertex"); },
       u"値が要素 \"vertex\" のプロパティより多くあります",
       u"more values than element \"vertex\" has properties"},
      {"kPlyBodyLineTooLong", Of(kPlyBodyLineTooLong), u"行が長すぎます",
       u"the line is too long"},
      {"PlyAsciiEndsEarly", [] { return PlyAsciiEndsEarly(20, "face", 1, 2); },
       u"20 行目: 要素 \"face\" が終わる前にファイルが終わっています（2 個のうち 1 "
       u"個を読みました）",
       u"line 20: the file ends before element \"face\" is complete (1 of 2 read)."},
      {"PlyBinaryEndsEarly", [] { return PlyBinaryEndsEarly("vertex", 19996, 20000); },
       u"要素 \"vertex\" の途中でファイルが終わっています（20000 個のうち 19996 "
       u"個を読みました）",
       u"the file ends early, in element \"vertex\" (19996 of 20000 read)."},
      {"PlyBinaryNegativeListLength", [] { return PlyBinaryNegativeListLength("face", 0); },
       u"要素 \"face\" の 1 番目のリストの長さが負です",
       u"a list of element \"face\" (number 1) has a negative length."},
      {"TableLineError", [] { return TableLineError(3, u"problem"); }, u"3 行目: problem",
       u"line 3: problem."},
      {"TableNotANumber", [] { return TableNotANumber("1,5,0", 1, 0); },
       u"1 列目（x）の \"1,5,0\" は数値ではありません",
       u"\"1,5,0\" in column 1 (x) is not a number"},
      {"TableNoValue", [] { return TableNoValue(5, 2); }, u"5 列目（z）に値がありません",
       u"no value in column 5 (z)"},
      {"kTableLineTooLong", Of(kTableLineTooLong), u"表の行としては長すぎます",
       u"the line is too long for a table"},
      {"kTableHasNoPoint", Of(kTableHasNoPoint),
       u"x，y，z がそろった行が一つもありません．点の表ではありません",
       u"no line of the file holds x, y and z: it is not a table of points."},
      {"LasHeaderError", [] { return LasHeaderError(u"problem"); }, u"LAS ヘッダー: problem",
       u"LAS header: problem."},
      {"kLasNoSignature", Of(kLasNoSignature), u"ファイルが \"LASF\" で始まっていません",
       u"the file does not begin with \"LASF\""},
      {"kLasEndsInHeader", Of(kLasEndsInHeader), u"ヘッダーの途中でファイルが終わっています",
       u"the file ends inside the header"},
      {"LasUnknownVersion", [] { return LasUnknownVersion(1, 5); },
       u"バージョン 1.5 は LAS 1.0 から 1.4 のどれでもありません",
       u"version 1.5 is not one of LAS 1.0 to 1.4"},
      {"LasHeaderTooSmall", [] { return LasHeaderTooSmall(300, 4, 375); },
       u"ヘッダーの大きさ 300 が LAS 1.4 の 375 バイトに足りません",
       u"the header size 300 is less than the 375 bytes of LAS 1.4"},
      {"LasUnknownPointFormat", [] { return LasUnknownPointFormat(11); },
       u"点データ形式 11 は 0 から 10 のどれでもありません",
       u"the point data format 11 is not one of 0 to 10"},
      {"LasRecordTooShort", [] { return LasRecordTooShort(27, 1, 28); },
       u"点レコードの長さ 27 が点データ形式 1 の 28 バイトに足りません",
       u"the point record length 27 is less than the 28 bytes of point data format 1"},
      {"LasPointDataInsideHeader", [] { return LasPointDataInsideHeader(100, 227); },
       u"点データへのオフセット 100 が 227 バイトのヘッダーの中を指しています",
       u"the offset to point data, 100, lies inside the header of 227 bytes"},
      {"LasRecordsPastPointData", [] { return LasRecordsPastPointData(300); },
       u"可変長レコードが点データへのオフセット 300 を越えています",
       u"the variable-length records run past the offset to point data, 300"},
      {"LasBadScale", [] { return LasBadScale(1); },
       u"Y のスケール係数が 0 か，有限の数ではありません",
       u"the Y scale factor is 0 or not a finite number"},
      {"LasBadOffset", [] { return LasBadOffset(2); }, u"Z のオフセットが有限の数ではありません",
       u"the Z offset is not a finite number"},
      {"LasPointsPastExtendedRecords", [] { return LasPointsPastExtendedRecords(28469); },
       u"点レコードが拡張可変長レコードの始まる位置 28469 を越えています",
       u"the point records run past the start of the extended variable-length records, byte "
       u"28469"},
      {"LasPointsPastWaveformRecord", [] { return LasPointsPastWaveformRecord(28329); },
       u"点レコードが波形データパケットのレコードの始まる位置 28329 を越えています",
       u"the point records run past the start of the waveform data packet record, byte 28329"},
      {"LasEndsEarly", [] { return LasEndsEarly(999, 1000); },
       u"LAS の点データの途中でファイルが終わっています（1000 個のうち 999 個を読みました）",
       u"LAS points: the file ends early, after 999 of 1000 points."},
      {"kLazNotLas", Of(kLazNotLas),
       u"LAZ ファイル（圧縮された LAS）です．--read laz または --read any で変換してください",
       u"this is a LAZ file (compressed LAS): convert it with --read laz or --read any."},
      {"kLasNotATable", Of(kLasNotATable),
       u"LAS ファイルはテキストの表としては読み込めません．--read las または --read any "
       u"で変換してください",
       u"this is a LAS file, which is not read as a text table: convert it with --read las or "
       u"--read any."},
      {"kE57NotATable", Of(kE57NotATable),
       u"E57 ファイルはテキストの表としては読み込めません．--read e57 または --read any "
       u"で変換してください",
       u"this is an E57 file, which is not read as a text table: convert it with --read e57 or "
       u"--read any."},
      {"kE57NotFromPipe", Of(kE57NotFromPipe),
       u"E57 ファイルは標準入力やパイプからは読めません．ファイルとして保存してください",
       u"an E57 file cannot be read from standard input or a pipe: save it as a file first"},
      {"kReadE57VerticesQuestion", Of(kReadE57VerticesQuestion),
       u"このファイルはこのままでは変換できませんが，E57 ファイルとして読めます．"
       u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？",
       u"This file cannot be converted as it is, but it can be read as an E57 file. Read its "
       u"points into the text box as \"X Y Z\" lines?"},
      {"LeftOutVertices", [] { return LeftOutVertices(3); },
       u"数値でない座標をもつ頂点 3 個を除きました",
       u"3 vertices with a coordinate that is not a number were left out"},
      {"NoteAtVertex", [] { return NoteAtVertex(7, u"note"); }, u"7 番目の頂点: note",
       u"vertex 7: note"},
      {"LongVertexLinesCut(1)", [] { return LongVertexLinesCut(1); },
       u"行 \"X Y Z\" が 4096 文字を超えています．4096 文字目までを読みました．",
       u"its line \"X Y Z\" is longer than 4096 characters and was read only up to there"},
      {"LongVertexLinesCut(4)", [] { return LongVertexLinesCut(4); },
       u"行 \"X Y Z\" が 4096 文字を超えています．4096 "
       u"文字目までを読みました．同じく長すぎる頂点は全部で 4 個です．",
       u"its line \"X Y Z\" is longer than 4096 characters and was read only up to there (4 "
       u"such vertices in all)"},
      {"kAnyPlyHint", Of(kAnyPlyHint), u"この PLY ファイルは --any-ply で変換できます",
       u"this PLY file can be converted with --any-ply"},
      {"kNotPlyEmpty", Of(kNotPlyEmpty), u"PLY ファイルではありません: ファイルが空です",
       u"not a PLY file: the file is empty"},
      {"kNotPlyFirstLine", Of(kNotPlyFirstLine),
       u"PLY ファイルではありません: 1 行目が \"ply\" ではありません",
       u"not a PLY file: its first line is not \"ply\""},
      {"UnsupportedFormatBecause", [] { return UnsupportedFormatBecause(u"reason"); },
       u"対応していないファイル形式です． reason", u"This file format is not supported. reason"},
      {"kReadVerticesQuestion", Of(kReadVerticesQuestion),
       u"このファイルはこのままでは変換できませんが，PLY ファイルとして読めます．"
       u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？",
       u"This file cannot be converted as it is, but it can be read as a PLY file. Read its "
       u"vertices into the text box as \"X Y Z\" lines?"},
      {"kReadTableVerticesQuestion", Of(kReadTableVerticesQuestion),
       u"このファイルはこのままでは変換できませんが，点の表として読めます．"
       u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？",
       u"This file cannot be converted as it is, but it can be read as a table of points. Read "
       u"its points into the text box as \"X Y Z\" lines?"},
      {"kReadLasVerticesQuestion", Of(kReadLasVerticesQuestion),
       u"このファイルはこのままでは変換できませんが，LAS ファイルとして読めます．"
       u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？",
       u"This file cannot be converted as it is, but it can be read as a LAS file. Read its "
       u"points into the text box as \"X Y Z\" lines?"},
      {"VerticesLeftOutOfBox", [] { return VerticesLeftOutOfBox(2); },
       u"座標が数でない頂点 2 個は読み込みませんでした．",
       u"2 vertices with a coordinate that is not a number were not read."},
      {"kSaveElsewhereQuestion", Of(kSaveElsewhereQuestion), u"別の場所に保存しますか？",
       u"Save it somewhere else?"},
      {"PointsAndBoxMemory", [] { return PointsAndBoxMemory(2, 1); },
       u"点は 2 個です．テキストボックスに読み込むと，約 1 MB のメモリを使います．",
       u"It holds 2 points. In the text box they take about 1 MB of memory."},
      {"PointsAndBoxMemory in MB", [] { return PointsAndBoxMemory(1000000, 86500001); },
       u"点は 1000000 個です．テキストボックスに読み込むと，約 87 MB のメモリを使います．",
       u"It holds 1000000 points. In the text box they take about 87 MB of memory."},
      {"PointsAndBoxMemory in GB", [] { return PointsAndBoxMemory(50000000, 4210000000); },
       u"点は 50000000 個です．テキストボックスに読み込むと，約 4.3 GB のメモリを使います．",
       u"It holds 50000000 points. In the text box they take about 4.3 GB of memory."},
      {"DxfFolderNotWritable", [] { return DxfFolderNotWritable(u"Permission denied"); },
       u"DXF ファイルが開かれている可能性があります． Permission denied．\n"
       u"このフォルダには保存できません．別の場所に保存しますか？",
       u"The DXF file may be open in another program. Permission denied.\n"
       u"It cannot be saved in this folder. Save it somewhere else?"},
      {"DxfFolderNotWritable, a reason with its own stop",
       [] { return DxfFolderNotWritable(u"アクセスが拒否されました。"); },
       u"DXF ファイルが開かれている可能性があります． アクセスが拒否されました。\n"
       u"このフォルダには保存できません．別の場所に保存しますか？",
       u"The DXF file may be open in another program. アクセスが拒否されました。\n"
       u"It cannot be saved in this folder. Save it somewhere else?"},
      {"kDxfCancelled", Of(kDxfCancelled), u"キャンセルしました．DXF ファイルは作成していません．",
       u"Cancelled. No DXF file was made."},
      {"kDxfCancelledOldKept", Of(kDxfCancelledOldKept),
       u"キャンセルしました．DXF ファイルは作成していません．元の DXF ファイルはそのままです．",
       u"Cancelled. No DXF file was made; the one already there is as it was."},
      {"TitleDxfGoesTo", [] { return TitleDxfGoesTo(u"scan.dxf"); }, u"DXF の保存先: scan.dxf",
       u"DXF goes to scan.dxf"},
      {"kLoadingFile", Of(kLoadingFile), u"ファイルを読み込んでいます…", u"Loading the file…"},
      {"kWritingDxf", Of(kWritingDxf), u"DXF ファイルを作成しています…", u"Making the DXF file…"},
      {"kCancel", Of(kCancel), u"キャンセル", u"Cancel"},
      {"kYes", Of(kYes), u"はい", u"Yes"},
      {"kNo", Of(kNo), u"いいえ", u"No"},
  };
  // Both languages are checked for one row before the next row begins, so the language changes
  // back and forth all through the loop. The expectations do not stop the test when they fail, so
  // a single run lists every wrong text.
  for (const TextRow& row : rows) {
    // Every row passes through the same two expectations, so their position in the source does not
    // tell which text is wrong; the key does. The trace holds until the end of this round of the
    // loop and so covers both languages.
    SCOPED_TRACE(row.key);
    // Has to come before the English object below is declared, since the text follows the language
    // in force at the moment of the call. Both sides are turned into UTF-8 so that a failure
    // prints readable text instead of UTF-16 code units.
    EXPECT_EQ(ToUtf8(row.make()), ToUtf8(row.japanese));  // Japanese until a program says
    // Works through its lifetime: English holds from here to the end of this round, and the next
    // round's first expectation relies on Japanese being back by then. It needs a name, because an
    // unnamed temporary would be destroyed at the semicolon, before the text below is made.
    const testing::InLanguage english(Language::kEnglish);
    // Calls the maker again instead of reusing the first result. That the same function, and for
    // the constants the same object, now gives the other text shows that the language is looked up
    // at each use and not fixed at the first one.
    EXPECT_EQ(ToUtf8(row.make()), ToUtf8(row.english));
  }
}

// The message locale decides, as GNU programs read it: Japanese for ja and for C and POSIX (which
// keep the program's texts), English for everything else; LANGUAGE first where the locale is not
// C, its first entry in a language the program speaks.
TEST(UserTextsTest, TheMessageLocaleChoosesTheLanguage) {
  // Each row is a pair of inputs and the language they must give. Several locales appear more than
  // once with different lists, so that the list's effect shows by itself: "ja_JP.UTF-8" gives
  // Japanese with an empty list and English with "en_GB:ja".
  const struct {
    // A locale name with or without its territory, encoding and modifier. Those parts must not
    // change the result: "ja", "ja_JP.UTF-8" and "ja_JP.eucJP" agree, and so do "de_DE.UTF-8" and
    // "de_DE@euro". An empty name counts like C and gives Japanese, not English.
    const char* locale;
    // Entries in order of preference, separated by colons; empty means no list. With
    // "fr:de:ja:en", fr and de are passed over and ja wins, though en is there too. An entry in a
    // language without texts is skipped, whereas the same language as the locale means English: de
    // in the list leads on to the next entry, but de_DE alone gives English.
    const char* language_list;
    // The list can turn the result either way, which is why both directions are here: an English
    // locale with "ja_JP" expects Japanese, and a Japanese locale with "en_GB:ja" expects English.
    Language expected;
  } rows[] = {
      {"", "", Language::kJapanese},
      {"C", "", Language::kJapanese},
      {"C.UTF-8", "", Language::kJapanese},
      {"POSIX", "", Language::kJapanese},
      {"C", "en", Language::kJapanese},  // LANGUAGE does not count under C
      {"ja_JP.UTF-8", "", Language::kJapanese},
      {"ja_JP.eucJP", "", Language::kJapanese},
      {"ja", "", Language::kJapanese},
      {"en_US.UTF-8", "", Language::kEnglish},
      {"de_DE.UTF-8", "", Language::kEnglish},
      {"de_DE@euro", "", Language::kEnglish},
      {"zh_CN.GB18030", "", Language::kEnglish},
      {"ja_JP.UTF-8", "en_GB:ja", Language::kEnglish},
      {"en_US.UTF-8", "ja_JP", Language::kJapanese},
      {"de_DE.UTF-8", "fr:de:ja:en", Language::kJapanese},  // the first it speaks
      {"ja_JP.UTF-8", "fr:de", Language::kJapanese},        // none it speaks: the locale's
  };
  // The rows do not depend on each other, so they can be added or reordered freely. The type is
  // auto because the struct above has no name.
  for (const auto& row : rows) {
    // Shows both inputs, as in "C / en", since the locale alone would not identify a row:
    // "ja_JP.UTF-8" stands in three of them. The first part is made a std::string because two char
    // pointers cannot be added.
    SCOPED_TRACE(std::string(row.locale) + " / " + row.language_list);
    // Both strings are passed as arguments, so the test sets no environment variables and has none
    // to restore. Only the returned value is compared; no text is made here.
    EXPECT_EQ(texts::LanguageFor(row.locale, row.language_list), row.expected);
  }
}

}  // namespace
}  // namespace pelmora
