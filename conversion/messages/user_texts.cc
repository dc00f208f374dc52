/*
 * Builds messages that carry values, in the language current at the moment of the call. The forms
 * at the top pair a key with the Japanese text; a function hands one to FillIn, where its
 * conversion to a view picks the language, and gives each part under its name in braces. Numbers,
 * tokens and axis names pass through small helpers first, so they look alike from message to
 * message. Some functions take a finished text as their problem, note or reason, so such a message
 * is built from the inside out. Nothing is kept between calls, and a string already made does not
 * follow a later change of language.
 */
#include "conversion/messages/user_texts.h"

#include <algorithm>

#include "conversion/messages/utf.h"

namespace pelmora::texts {
namespace {

// The forms of the texts made of parts: "{name}" stands for a part.
constexpr LocalText kCannotOpenFileForm{"CannotOpenFile",
                                        u"ファイル {path} は開けません。 {reason} "};
// There is no stop at the end of this text. DisplayedMessage appends "." to it, since its last
// code unit is above U+002E.
constexpr LocalText kFileChangedForm{"FileChangedWhileRead",
                                     u"ファイル {path} は読み込んでいる間に変更されました"};
constexpr LocalText kOutputIsAnInputForm{
    "OutputIsAnInput", u"出力ファイル {output} は入力ファイルの一つです．変換しませんでした．"};
// The sentence goes on right after the reason, so a reason with its own full stop would leave two
// in a row. Reasons from SystemErrorText come without one.
constexpr LocalText kDxfInUseForm{"DxfInUse",
                                  u"{reason}．DXF ファイルが開かれている可能性があります．"};
// The program's name and its options are literal text inside an example command line, so they have
// to follow any change to the options themselves.
constexpr LocalText kDxfOutputAsInputForm{
    "DxfOutputAsInput",
    u"入力ファイルがありません．この名前で DXF ファイルを作るには -o を使います: pelmora-cli "
    u"{input} -o {output}（フォルダーには -O DIR）"};
constexpr LocalText kOutputOfAnotherInputForm{
    "OutputOfAnotherInput",
    u"出力ファイル {output} は {input} の出力でもあります．変換しませんでした．"};
constexpr LocalText kResultLinesLostForm{"ResultLinesLost",
                                         u"結果を標準出力に書き込めません． {reason}"};
constexpr LocalText kNoteAtLineForm{"NoteAtLine", u"line {line}: {note}"};
// The 4096 is written out here and in kLongVertexLinesCutText rather than taken from
// kMaxLineLength. Changing that limit means changing both texts and their English entries.
constexpr LocalText kLongLinesCutText{
    "LongLinesCut", u"この行は 4096 文字を超えています．4096 文字目までを読みました．"};
// The key ties a form to its English entry, not the constant's name: this one is found as
// LongLinesCutMore. Renaming the constant costs nothing; renaming the key loses the English text
// until po/en.po follows.
constexpr LocalText kMoreLongLinesForm{"LongLinesCutMore",
                                       u"ほかに {count} 行が同じく長すぎます．"};
constexpr LocalText kCoordinatesNotNumbersForm{
    "CoordinatesNotNumbers", u"数値でない座標を 0 として読みました．この行を含めて {count} 個です．"};
constexpr LocalText kFewerVerticesForm{
    "FewerVerticesThanDeclared",
    u"ヘッダーの頂点数は {declared} ですが，頂点は {read} 個で終わりました．"};

constexpr LocalText kPlyHeaderLineErrorForm{"PlyHeaderLineError",
                                            u"PLY ヘッダーの {line} 行目: {problem}"};
constexpr LocalText kPlyNotAKeywordForm{"PlyNotAKeyword",
                                        u"{token} はヘッダーのキーワードではありません"};
// The accepted formats are spelled out in the text, as are the LAS versions, the point data
// formats and the keep words further down. Accepting another one means changing its text as well.
constexpr LocalText kPlyUnknownFormatForm{
    "PlyUnknownFormat",
    u"形式 {format} は \"ascii 1.0\"，\"binary_little_endian 1.0\"，\"binary_big_endian 1.0\" "
    u"のどれでもありません"};
// The word form has two senses here: this LocalText is the form of the message, while {form} is
// the pattern the line should have followed, given by the caller and put in quotes by the text.
constexpr LocalText kPlyLineFormForm{"PlyLineForm", u"この行は \"{form}\" と書きます"};
constexpr LocalText kPlyCountNotANumberForm{"PlyCountNotANumber",
                                            u"要素の数 {token} が整数ではありません"};
constexpr LocalText kPlySecondElementForm{"PlySecondElement", u"2 つ目の要素 {name} があります"};
constexpr LocalText kPlyUnknownTypeForm{"PlyUnknownType",
                                        u"{token} はプロパティの型ではありません"};
constexpr LocalText kPlyListCountNotIntegerForm{"PlyListCountNotInteger",
                                                u"リストの個数の型 {type} が整数型ではありません"};
constexpr LocalText kPlySecondPropertyForm{"PlySecondProperty",
                                           u"一つの要素に 2 つ目のプロパティ {name} があります"};
constexpr LocalText kPlyHeaderErrorForm{"PlyHeaderError", u"PLY ヘッダー: {problem}"};
// The element's name is fixed in this text and the next, so PlyNoCoordinate and PlyListCoordinate
// need only the property's name.
constexpr LocalText kPlyNoCoordinateForm{"PlyNoCoordinate",
                                         u"要素 \"vertex\" にプロパティ {name} がありません"};
constexpr LocalText kPlyListCoordinateForm{"PlyListCoordinate",
                                           u"要素 \"vertex\" のプロパティ {name} がリストです"};
constexpr LocalText kPlyBodyLineErrorForm{"PlyBodyLineError", u"{line} 行目: {problem}"};
constexpr LocalText kPlyNotANumberOfTypeForm{"PlyNotANumberOfType",
                                             u"{token} は {type} 型の数ではありません"};
constexpr LocalText kPlyNegativeListLengthForm{"PlyNegativeListLength",
                                               u"リストの長さ {token} が負です"};
constexpr LocalText kPlyTooFewValuesForm{"PlyTooFewValues", u"要素 {element} の値が足りません"};
constexpr LocalText kPlyTooManyValuesForm{"PlyTooManyValues",
                                          u"値が要素 {element} のプロパティより多くあります"};
// The text puts {count} before {read}, though the function lists them the other way round. Parts
// are matched by name, so each language may order them as its grammar needs.
constexpr LocalText kPlyAsciiEndsEarlyForm{
    "PlyAsciiEndsEarly",
    u"要素 {element} が終わる前にファイルが終わっています（{count} 個のうち {read} 個を読みました）"};
constexpr LocalText kPlyBinaryEndsEarlyForm{
    "PlyBinaryEndsEarly",
    u"要素 {element} の途中でファイルが終わっています（{count} 個のうち {read} 個を読みました）"};
constexpr LocalText kPlyBinaryNegativeListLengthForm{
    "PlyBinaryNegativeListLength", u"要素 {element} の {number} 番目のリストの長さが負です"};
constexpr LocalText kLeftOutVerticesForm{"LeftOutVertices",
                                         u"数値でない座標をもつ頂点 {count} 個を除きました"};
constexpr LocalText kNoteAtVertexForm{"NoteAtVertex", u"{vertex} 番目の頂点: {note}"};
constexpr LocalText kLongVertexLinesCutText{
    "LongVertexLinesCut",
    u"行 \"X Y Z\" が 4096 文字を超えています．4096 文字目までを読みました．"};
constexpr LocalText kVerticesLeftOutOfBoxForm{
    "VerticesLeftOutOfBox", u"座標が数でない頂点 {count} 個は読み込みませんでした．"};
constexpr LocalText kPointsAndBoxMemoryForm{
    "PointsAndBoxMemory",
    u"点は {count} 個です．テキストボックスに読み込むと，約 {size} のメモリを使います．"};
constexpr LocalText kExcerptHeadForm{"ExcerptHead",
                                     u"［抜粋・編集不可］{file} の先頭 {lines} 行です．"
                                     u"「to DXF」はすべての点をこのファイルから読んで変換します．"};
constexpr LocalText kDxfFolderNotWritableForm{
    "DxfFolderNotWritable", u"{failed}\nこのフォルダには保存できません．{question}"};
// The stop is a LocalText of its own because the mark that ends a sentence depends on the
// language. DxfFolderNotWritable appends it to a sentence that lacks one.
constexpr LocalText kSentenceEnd{"SentenceEnd", u"．"};
constexpr LocalText kTitleDxfGoesToForm{"TitleDxfGoesTo", u"DXF の保存先: {dxf}"};
constexpr LocalText kMoreLongVertexLinesForm{"LongVertexLinesCutMore",
                                             u"同じく長すぎる頂点は全部で {count} 個です．"};

constexpr LocalText kTableLineErrorForm{"TableLineError", u"{line} 行目: {problem}"};
constexpr LocalText kTableNotANumberForm{"TableNotANumber",
                                         u"{column} 列目（{axis}）の {token} は数値ではありません"};
constexpr LocalText kTableNoValueForm{"TableNoValue", u"{column} 列目（{axis}）に値がありません"};
constexpr LocalText kLasHeaderErrorForm{"LasHeaderError", u"LAS ヘッダー: {problem}"};
constexpr LocalText kLasUnknownVersionForm{
    "LasUnknownVersion", u"バージョン {version} は LAS 1.0 から 1.4 のどれでもありません"};
constexpr LocalText kLasHeaderTooSmallForm{
    "LasHeaderTooSmall",
    u"ヘッダーの大きさ {size} が LAS {version} の {needed} バイトに足りません"};
constexpr LocalText kLasUnknownPointFormatForm{
    "LasUnknownPointFormat", u"点データ形式 {format} は 0 から 10 のどれでもありません"};
constexpr LocalText kLasRecordTooShortForm{
    "LasRecordTooShort",
    u"点レコードの長さ {length} が点データ形式 {format} の {needed} バイトに足りません"};
constexpr LocalText kLasPointDataInsideHeaderForm{
    "LasPointDataInsideHeader",
    u"点データへのオフセット {offset} が {size} バイトのヘッダーの中を指しています"};
constexpr LocalText kLasRecordsPastPointDataForm{
    "LasRecordsPastPointData", u"可変長レコードが点データへのオフセット {offset} を越えています"};
constexpr LocalText kLasBadScaleForm{"LasBadScale",
                                     u"{axis} のスケール係数が 0 か，有限の数ではありません"};
// An offset of 0 is ordinary, so this text speaks only of finite numbers, while the one for the
// scale refuses 0 too.
constexpr LocalText kLasBadOffsetForm{"LasBadOffset",
                                      u"{axis} のオフセットが有限の数ではありません"};
constexpr LocalText kLasPointsPastExtendedRecordsForm{
    "LasPointsPastExtendedRecords",
    u"点レコードが拡張可変長レコードの始まる位置 {start} を越えています"};
constexpr LocalText kLasPointsPastWaveformRecordForm{
    "LasPointsPastWaveformRecord",
    u"点レコードが波形データパケットのレコードの始まる位置 {start} を越えています"};
constexpr LocalText kLasEndsEarlyForm{
    "LasEndsEarly",
    u"LAS の点データの途中でファイルが終わっています（{count} 個のうち {read} 個を読みました）"};

constexpr LocalText kShapingOptionErrorForm{"ShapingOptionError", u"{option}: {problem}"};
constexpr LocalText kShapingNotANumberForm{"ShapingNotANumber", u"\"{text}\" は数ではありません"};
constexpr LocalText kShapingPartCountForm{"ShapingPartCount",
                                          u"値を {count} 個，コンマで区切って書きます"};
constexpr LocalText kShapingMinAboveMaxForm{"ShapingMinAboveMax",
                                            u"{axis} の最小値が最大値を超えています"};
constexpr LocalText kShapingNotACountForm{"ShapingNotACount",
                                          u"\"{text}\" は 1 から {most} までの整数ではありません"};
constexpr LocalText kShapingUnknownKeepForm{
    "ShapingUnknownKeep", u"\"{text}\" は lowest，highest，first のどれでもありません"};
constexpr LocalText kShapingNeedsOptionForm{"ShapingNeedsOption", u"{other} と一緒に使います"};
constexpr LocalText kShapingExcludesOptionForm{"ShapingExcludesOption",
                                               u"{other} とは一緒に使えません"};
constexpr LocalText kShapingReadsTwiceForm{
    "ShapingReadsTwice", u"{option} は入力を 2 回読むので，標準入力やパイプには使えません"};
constexpr LocalText kShapedPointsKeptForm{"ShapedPointsKept",
                                          u"（{read} 点のうち {kept} 点を描きました）"};
constexpr LocalText kShapedNothingKeptForm{
    "ShapedNothingKept", u"（{read} 点のうち残った点はなく，枠だけを描きました）"};
constexpr LocalText kShapingVertexNotComputedForm{
    "ShapingVertexNotComputed",
    u"頂点 \"{texts}\" の座標は桁が多すぎるか大きすぎて，変換できません"};
constexpr LocalText kShapingVertexBeyondGridForm{
    "ShapingVertexBeyondGrid", u"{vertex} 番目の頂点は原点から遠すぎて，間引きの格子に入りません"};
constexpr LocalText kInputInfoForm{
    "InputInfo",
    u"頂点 {vertices} 個，X {xlow} ～ {xhigh}，Y {ylow} ～ {yhigh}，Z {zlow} ～ {zhigh}，"
    u"描く点 {kept} 個，DXF {bytes} バイト"};
constexpr LocalText kInputInfoNoVerticesForm{"InputInfoNoVertices",
                                             u"頂点 0 個，描く点 0 個，DXF {bytes} バイト"};

// A token of the file in double quotes; a long one keeps its beginning, as a reminder.
std::u16string Quoted(std::string_view token) {
  // The limit is in bytes, not characters. A token of exactly 40 bytes is shown whole; one of 41
  // ASCII letters becomes its first 40 and three dots.
  constexpr std::size_t kShown = 40;
  std::u16string text = u"\"";
  if (token.size() <= kShown) {
    text.append(FromUtf8(token));
  } else {
    // Steps back while the first byte left out is a UTF-8 continuation byte, so that no character
    // is split. With 3-byte characters, byte 40 is the middle of the 14th, which starts at 39: the
    // cut moves to 39 and 13 characters stay. Reading token[40] is within bounds because the token
    // is longer than 40 bytes here. A token of continuation bytes alone ends at 0 and shows only
    // the dots.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
    text.append(FromUtf8(token.substr(0, cut))).append(u"...");
  }
  return text.append(u"\"");
}

// Gives plain digits without grouping: 1234567 stays "1234567". FillIn gets only a view of this
// temporary, which holds because the temporary lives until the whole calling expression ends, and
// FillIn returns a string of its own.
std::u16string Number(std::uint64_t value) { return FromUtf8(std::to_string(value)); }

// "1.4".
std::u16string Version(unsigned major, unsigned minor) {
  return Number(major).append(u".").append(Number(minor));
}

// The name of axis 0, 1 or 2, from `x` (u'x' or u'X') on.
std::u16string AxisName(int axis, char16_t x) {
  // Relies on the three letters being adjacent code units: u'X' + 2 is u'Z'. The sum is an int,
  // hence the cast. Nothing checks the axis, so 3 would give the character after z.
  return std::u16string(1, static_cast<char16_t>(x + axis));
}

}  // namespace

// The form ends in a blank after the reason, and that blank matters: DisplayedMessage leaves a
// message ending in a blank as it is, whereas a trimmed one could get a full stop appended.
std::u16string CannotOpenFile(std::u16string_view path, std::u16string_view reason) {
  return FillIn(kCannotOpenFileForm, {{u"path", path}, {u"reason", reason}});
}

std::u16string FileChangedWhileRead(std::u16string_view path) {
  return FillIn(kFileChangedForm, {{u"path", path}});
}

std::u16string OutputIsAnInput(std::u16string_view output) {
  return FillIn(kOutputIsAnInputForm, {{u"output", output}});
}

std::u16string ResultLinesLost(std::u16string_view reason) {
  return FillIn(kResultLinesLostForm, {{u"reason", reason}});
}

std::u16string NoteAtLine(std::uint64_t line, std::u16string_view note) {
  return FillIn(kNoteAtLineForm, {{u"line", Number(line)}, {u"note", note}});
}

std::u16string LongLinesCut(std::uint64_t count) {
  std::u16string text(kLongLinesCutText.Text());
  // The count includes the line the note stands at, so this sentence mentions only the others: 1
  // gives the first sentence alone, 3 adds that 2 more lines are too long. The test also keeps
  // count - 1 from wrapping round at 0.
  if (count > 1) text.append(FillIn(kMoreLongLinesForm, {{u"count", Number(count - 1)}}));
  return text;
}

// Takes the total, the coordinate at this line included, because the text itself says so.
// LongLinesCut also takes a total but shows one less.
std::u16string CoordinatesNotNumbers(std::uint64_t count) {
  return FillIn(kCoordinatesNotNumbersForm, {{u"count", Number(count)}});
}

// The declared count comes first and the count read second. Both have the same type, so a swapped
// call compiles and tells the user the reverse.
std::u16string FewerVerticesThanDeclared(std::uint64_t declared, std::uint64_t read) {
  return FillIn(kFewerVerticesForm, {{u"declared", Number(declared)}, {u"read", Number(read)}});
}

// Joins a fixed text and the reason with one blank instead of filling a form, so the order of the
// two is the same in both languages. The end of the reason is left as it is; DxfFolderNotWritable,
// which builds on this sentence, looks after the stop itself.
std::u16string DxfNotWrittenBecause(std::u16string_view reason) {
  std::u16string text(kDxfNotWritten.Text());
  text.append(u" ").append(reason);
  return text;
}

std::u16string OutputOfAnotherInput(std::u16string_view output, std::u16string_view input) {
  return FillIn(kOutputOfAnotherInputForm, {{u"output", output}, {u"input", input}});
}

std::u16string DxfNotWrittenInUse(std::u16string_view reason) {
  return FillIn(kDxfInUseForm, {{u"reason", reason}});
}

std::u16string DxfOutputGivenAsInput(std::u16string_view input, std::u16string_view output) {
  return FillIn(kDxfOutputAsInputForm, {{u"input", input}, {u"output", output}});
}

std::u16string PlyHeaderLineError(std::uint64_t line, std::u16string_view problem) {
  return FillIn(kPlyHeaderLineErrorForm, {{u"line", Number(line)}, {u"problem", problem}});
}

std::u16string PlyNotAKeyword(std::string_view token) {
  return FillIn(kPlyNotAKeywordForm, {{u"token", Quoted(token)}});
}

// Format and version come as one string, such as "ascii 2.0", so they share one pair of quotes and
// one 40-byte limit.
std::u16string PlyUnknownFormat(std::string_view format_and_version) {
  return FillIn(kPlyUnknownFormatForm, {{u"format", Quoted(format_and_version)}});
}

std::u16string PlyLineForm(std::u16string_view form) {
  return FillIn(kPlyLineFormForm, {{u"form", form}});
}

std::u16string PlyCountNotANumber(std::string_view token) {
  return FillIn(kPlyCountNotANumberForm, {{u"token", Quoted(token)}});
}

std::u16string PlySecondElement(std::string_view name) {
  return FillIn(kPlySecondElementForm, {{u"name", Quoted(name)}});
}

std::u16string PlyUnknownType(std::string_view token) {
  return FillIn(kPlyUnknownTypeForm, {{u"token", Quoted(token)}});
}

std::u16string PlyListCountNotInteger(std::string_view type) {
  return FillIn(kPlyListCountNotIntegerForm, {{u"type", Quoted(type)}});
}

std::u16string PlySecondProperty(std::string_view name) {
  return FillIn(kPlySecondPropertyForm, {{u"name", Quoted(name)}});
}

// Suits a fault that belongs to no single line of the header, such as a coordinate property that
// is missing altogether; PlyHeaderLineError is the one to use where a line can be named.
std::u16string PlyHeaderError(std::u16string_view problem) {
  return FillIn(kPlyHeaderErrorForm, {{u"problem", problem}});
}

std::u16string PlyNoCoordinate(std::string_view name) {
  return FillIn(kPlyNoCoordinateForm, {{u"name", Quoted(name)}});
}

std::u16string PlyListCoordinate(std::string_view name) {
  return FillIn(kPlyListCoordinateForm, {{u"name", Quoted(name)}});
}

std::u16string PlyBodyLineError(std::uint64_t line, std::u16string_view problem) {
  return FillIn(kPlyBodyLineErrorForm, {{u"line", Number(line)}, {u"problem", problem}});
}

// The token is quoted and may be shortened, being whatever the file holds. The type's name goes in
// bare and whole, set off by the words of the form around it.
std::u16string PlyNotANumberOfType(std::string_view token, std::string_view type) {
  return FillIn(kPlyNotANumberOfTypeForm, {{u"token", Quoted(token)}, {u"type", FromUtf8(type)}});
}

std::u16string PlyNegativeListLength(std::string_view token) {
  return FillIn(kPlyNegativeListLengthForm, {{u"token", Quoted(token)}});
}

std::u16string PlyTooFewValues(std::string_view element) {
  return FillIn(kPlyTooFewValuesForm, {{u"element", Quoted(element)}});
}

std::u16string PlyTooManyValues(std::string_view element) {
  return FillIn(kPlyTooManyValuesForm, {{u"element", Quoted(element)}});
}

std::u16string PlyAsciiEndsEarly(std::uint64_t line, std::string_view element, std::uint64_t read,
                                 std::uint64_t count) {
  return PlyBodyLineError(line, FillIn(kPlyAsciiEndsEarlyForm, {{u"element", Quoted(element)},
                                                                {u"read", Number(read)},
                                                                {u"count", Number(count)}}));
}

// A binary body has no lines, so the element and how many of it were read are what marks the
// place.
std::u16string PlyBinaryEndsEarly(std::string_view element, std::uint64_t read,
                                  std::uint64_t count) {
  return FillIn(kPlyBinaryEndsEarlyForm,
                {{u"element", Quoted(element)}, {u"read", Number(read)}, {u"count", Number(count)}});
}

std::u16string PlyBinaryNegativeListLength(std::string_view element, std::uint64_t record) {
  // Records are counted from 0 by the caller and from 1 in the text: record 0 is shown as 1 番目.
  return FillIn(kPlyBinaryNegativeListLengthForm,
                {{u"element", Quoted(element)}, {u"number", Number(record + 1)}});
}

std::u16string TableLineError(std::uint64_t line, std::u16string_view problem) {
  return FillIn(kTableLineErrorForm, {{u"line", Number(line)}, {u"problem", problem}});
}

// The column is shown as given and so has to count from 1 already, while the axis counts from 0:
// column 4 with axis 2 is named 4 列目（z）.
std::u16string TableNotANumber(std::string_view token, std::size_t column, int axis) {
  return FillIn(
      kTableNotANumberForm,
      {{u"token", Quoted(token)}, {u"column", Number(column)}, {u"axis", AxisName(axis, u'x')}});
}

std::u16string TableNoValue(std::size_t column, int axis) {
  return FillIn(kTableNoValueForm, {{u"column", Number(column)}, {u"axis", AxisName(axis, u'x')}});
}

std::u16string LasHeaderError(std::u16string_view problem) {
  return FillIn(kLasHeaderErrorForm, {{u"problem", problem}});
}

std::u16string LasUnknownVersion(unsigned major, unsigned minor) {
  return FillIn(kLasUnknownVersionForm, {{u"version", Version(major, minor)}});
}

// Only the minor version is a parameter. The major one is fixed at 1, as it is in the whole range
// 1.0 to 1.4 that LasUnknownVersion names.
std::u16string LasHeaderTooSmall(std::uint64_t size, unsigned minor, std::uint64_t needed) {
  return FillIn(
      kLasHeaderTooSmallForm,
      {{u"size", Number(size)}, {u"version", Version(1, minor)}, {u"needed", Number(needed)}});
}

std::u16string LasUnknownPointFormat(unsigned format) {
  return FillIn(kLasUnknownPointFormatForm, {{u"format", Number(format)}});
}

// Nothing is compared here: the caller finds the length too short and supplies the length its
// format needs. Both lengths are plain 64-bit numbers, so swapping them compiles.
std::u16string LasRecordTooShort(std::uint64_t length, unsigned format, std::uint64_t needed) {
  return FillIn(
      kLasRecordTooShortForm,
      {{u"length", Number(length)}, {u"format", Number(format)}, {u"needed", Number(needed)}});
}

std::u16string LasPointDataInsideHeader(std::uint64_t offset, std::uint64_t header_size) {
  return FillIn(kLasPointDataInsideHeaderForm,
                {{u"offset", Number(offset)}, {u"size", Number(header_size)}});
}

std::u16string LasRecordsPastPointData(std::uint64_t offset) {
  return FillIn(kLasRecordsPastPointDataForm, {{u"offset", Number(offset)}});
}

// LAS messages name the axes in capitals, X, Y and Z, where the messages about tables use small
// letters.
std::u16string LasBadScale(int axis) {
  return FillIn(kLasBadScaleForm, {{u"axis", AxisName(axis, u'X')}});
}

std::u16string LasBadOffset(int axis) {
  return FillIn(kLasBadOffsetForm, {{u"axis", AxisName(axis, u'X')}});
}

// This text and the next both report points running past a position, but name different records
// there, so the user learns which of the two the point data runs into.
std::u16string LasPointsPastExtendedRecords(std::uint64_t start) {
  return FillIn(kLasPointsPastExtendedRecordsForm, {{u"start", Number(start)}});
}

std::u16string LasPointsPastWaveformRecord(std::uint64_t start) {
  return FillIn(kLasPointsPastWaveformRecordForm, {{u"start", Number(start)}});
}

std::u16string LasEndsEarly(std::uint64_t read, std::uint64_t count) {
  return FillIn(kLasEndsEarlyForm, {{u"read", Number(read)}, {u"count", Number(count)}});
}

std::u16string LeftOutVertices(std::uint64_t count) {
  return FillIn(kLeftOutVerticesForm, {{u"count", Number(count)}});
}

// As in NoteAtLine, the number is shown unchanged and has to count from 1.
std::u16string NoteAtVertex(std::uint64_t vertex, std::u16string_view note) {
  return FillIn(kNoteAtVertexForm, {{u"vertex", Number(vertex)}, {u"note", note}});
}

std::u16string LongVertexLinesCut(std::uint64_t count) {
  std::u16string text(kLongVertexLinesCutText.Text());
  // The total goes in here, not one less as in LongLinesCut, because this form says 全部で (in all):
  // 3 long vertices add that there are 3. For a single one the first sentence is enough.
  if (count > 1) text.append(FillIn(kMoreLongVertexLinesForm, {{u"count", Number(count)}}));
  return text;
}

// Joined in the same way as DxfNotWrittenBecause: the fixed text, one blank, then the reason with
// its ending untouched.
std::u16string UnsupportedFormatBecause(std::u16string_view reason) {
  std::u16string text(kUnsupportedFormat.Text());
  text.append(u" ").append(reason);
  return text;
}

// Close in meaning to LeftOutVertices, but this text is a full sentence with its own stop, so the
// two cannot be exchanged where more text or a stop is appended.
std::u16string VerticesLeftOutOfBox(std::uint64_t count) {
  return FillIn(kVerticesLeftOutOfBoxForm, {{u"count", Number(count)}});
}

std::u16string PointsAndBoxMemory(std::uint64_t count, std::uint64_t bytes) {
  // Decimal megabytes, rounded up, and from a thousand of them gigabytes with one decimal.
  constexpr std::uint64_t kMega = 1000 * 1000;
  // Adding kMega - 1 before the division rounds up: 12,300,000 bytes give 13. A size above 0
  // therefore gives at least 1 by itself; the max is there for 0 bytes, which would otherwise read
  // "0 MB".
  const std::uint64_t mega = std::max<std::uint64_t>(1, (bytes + kMega - 1) / kMega);
  std::u16string size;
  if (mega < 1000) {
    size = Number(mega) + u" MB";
  } else {
    // Tenths of a gigabyte, again rounded up, in integers so that no floating-point formatting is
    // needed. 1234 megabytes give 13, shown as "1.3 GB"; 1000 give 10, shown as "1.0 GB". Since
    // 999,000,001 bytes already round up to 1000 megabytes, they appear as "1.0 GB" too.
    const std::uint64_t tenths = (mega + 99) / 100;
    size = Number(tenths / 10) + u"." + Number(tenths % 10) + u" GB";
  }
  return FillIn(kPointsAndBoxMemoryForm, {{u"count", Number(count)}, {u"size", size}});
}

std::u16string ExcerptHead(std::u16string_view file, std::uint64_t lines) {
  return FillIn(kExcerptHeadForm, {{u"file", std::u16string(file)}, {u"lines", Number(lines)}});
}

std::u16string DxfFolderNotWritable(std::u16string_view reason) {
  // Held in a variable because its last character decides whether a stop is needed before the form
  // puts a line break after it.
  std::u16string failed = DxfNotWrittenBecause(reason);
  // A reason the system ends with a full stop of its own keeps that one.
  if (!failed.empty() && failed.back() != u'.' && failed.back() != u'。' &&
      failed.back() != u'．') {
    // Reached, for example, with a reason from SystemErrorText, which strips full stops. The test
    // above knows the ASCII, the ideographic and the full-width stop, so none of these is followed
    // by a second one.
    failed.append(kSentenceEnd.Text());
  }
  return FillIn(kDxfFolderNotWritableForm,
                {{u"failed", failed}, {u"question", kSaveElsewhereQuestion.Text()}});
}

std::u16string TitleDxfGoesTo(std::u16string_view dxf) {
  return FillIn(kTitleDxfGoesToForm, {{u"dxf", dxf}});
}

// Puts the option in front of a problem made by another function, as PlyHeaderLineError does with
// a line number. ShapingNotANumber or ShapingNeedsOption, for instance, give a problem that does
// not say which option it is about.
std::u16string ShapingOptionError(std::u16string_view option, std::u16string_view problem) {
  return FillIn(kShapingOptionErrorForm, {{u"option", option}, {u"problem", problem}});
}

// The quotes are part of the form and the text goes in whole: Quoted, with its 40-byte limit,
// takes UTF-8 tokens and is not used for these UTF-16 values.
std::u16string ShapingNotANumber(std::u16string_view text) {
  return FillIn(kShapingNotANumberForm, {{u"text", text}});
}

// The count is the number of values the option wants, not the number it was given.
std::u16string ShapingPartCount(std::uint64_t count) {
  return FillIn(kShapingPartCountForm, {{u"count", Number(count)}});
}

std::u16string ShapingMinAboveMax(std::u16string_view axis) {
  return FillIn(kShapingMinAboveMaxForm, {{u"axis", axis}});
}

// The range shown includes both ends. The lower end, 1, is fixed in the text, and only the upper
// one comes from the caller.
std::u16string ShapingNotACount(std::u16string_view text, std::uint64_t most) {
  return FillIn(kShapingNotACountForm, {{u"text", text}, {u"most", Number(most)}});
}

std::u16string ShapingUnknownKeep(std::u16string_view text) {
  return FillIn(kShapingUnknownKeepForm, {{u"text", text}});
}

std::u16string ShapingNeedsOption(std::u16string_view other) {
  return FillIn(kShapingNeedsOptionForm, {{u"other", other}});
}

std::u16string ShapingExcludesOption(std::u16string_view other) {
  return FillIn(kShapingExcludesOptionForm, {{u"other", other}});
}

// This text names its option itself, so wrapping it in ShapingOptionError would name the option
// twice.
std::u16string ShapingReadsTwice(std::u16string_view option) {
  return FillIn(kShapingReadsTwiceForm, {{u"option", option}});
}

// The kept count comes first here, though the text mentions the points read first; a swapped call
// compiles. The values are not looked at, so for a kept count of 0 the caller has to choose
// ShapedNothingKept, which says that only the frame was drawn.
std::u16string ShapedPointsKept(std::uint64_t kept, std::uint64_t read) {
  return FillIn(kShapedPointsKeptForm, {{u"kept", Number(kept)}, {u"read", Number(read)}});
}

std::u16string ShapedNothingKept(std::uint64_t read) {
  return FillIn(kShapedNothingKeptForm, {{u"read", Number(read)}});
}

// The vertex's texts arrive already joined as one string and are shown uncut between the form's
// quotes.
std::u16string ShapingVertexNotComputed(std::u16string_view texts) {
  return FillIn(kShapingVertexNotComputedForm, {{u"texts", texts}});
}

std::u16string ShapingVertexBeyondGrid(std::uint64_t vertex) {
  return FillIn(kShapingVertexBeyondGridForm, {{u"vertex", Number(vertex)}});
}

// Both arrays are indexed by axis, 0 to 2 for X, Y and Z. Being references to exactly three
// strings, they refuse an array of another length at compile time. The extents are finished texts
// and shown unchanged; only the counts are formatted here.
std::u16string InputInfo(std::uint64_t vertices, const std::u16string (&low)[3],
                         const std::u16string (&high)[3], std::uint64_t kept, std::uint64_t bytes) {
  return FillIn(kInputInfoForm, {{u"vertices", Number(vertices)},
                                 {u"xlow", low[0]},
                                 {u"xhigh", high[0]},
                                 {u"ylow", low[1]},
                                 {u"yhigh", high[1]},
                                 {u"zlow", low[2]},
                                 {u"zhigh", high[2]},
                                 {u"kept", Number(kept)},
                                 {u"bytes", Number(bytes)}});
}

// Without a vertex there is no lowest or highest coordinate to show, so this form leaves the
// extents out and fixes both counts at 0. The caller has to pick it, as InputInfo does not test
// for 0.
std::u16string InputInfoNoVertices(std::uint64_t bytes) {
  return FillIn(kInputInfoNoVerticesForm, {{u"bytes", Number(bytes)}});
}

}  // namespace pelmora::texts
