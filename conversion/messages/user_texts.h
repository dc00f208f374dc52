// Every text a user reads, in one table: the run's outcomes, the floating-point faults, the
// file errors, the text box's refusal, the command line's own result lines and notes, and the
// messages of the PLY, text table and LAS readers. Each is the program's own Japanese here and
// English in po/en.po under the same key (see LocalText); the tests compare both with the
// literal texts. An error's Japanese text ends without a full stop: the error box and the
// result line add ".", as they do to every error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/messages/local_text.h"

namespace pelmora::texts {

// The run's outcomes, shown in the message box.
inline constexpr LocalText kUnsupportedFormat{"kUnsupportedFormat",
                                              u"対応していないファイル形式です．"};
inline constexpr LocalText kDxfNotWritten{"kDxfNotWritten",
                                          u"DXF ファイルが開かれている可能性があります．"};
inline constexpr LocalText kDxfWritten{"kDxfWritten", u"DXF ファイルを作成しました．"};
inline constexpr LocalText kTooManyMeshLines{
    "kTooManyMeshLines", u"メッシュの線が多すぎます．ピッチを大きくしてください．"};

// The floating-point faults, shown in the error box.
inline constexpr LocalText kZeroDivide{"kZeroDivide", u"0 による浮動小数点数除算"};
inline constexpr LocalText kInvalidOp{"kInvalidOp", u"不正な浮動小数点数演算命令"};
inline constexpr LocalText kOverflow{"kOverflow", u"浮動小数点数のオーバーフロー"};

// The window's check boxes: flip the drawing's Y and Z axes, and draw the mesh (the grid).
inline constexpr LocalText kFlipYCaption{"kFlipYCaption", u"Y 反転"};
inline constexpr LocalText kFlipZCaption{"kFlipZCaption", u"Z 反転"};
inline constexpr LocalText kMeshCaption{"kMeshCaption", u"メッシュ作成"};

// Loading a file: a byte sequence that does not decode, and a text too long for the box.
inline constexpr LocalText kEncodingError{
    "kEncodingError",
    u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"};
inline constexpr LocalText kMemoCapacityExceeded{"kMemoCapacityExceeded",
                                                 u"テキストがメモの容量を超えています"};

// "ファイル <path> は開けません。 <reason> ": a file that cannot be opened or read, with the
// system's reason in the user's language.
std::u16string CannotOpenFile(std::u16string_view path, std::u16string_view reason);

// "ファイル <path> は読み込んでいる間に変更されました": a file cut short, grown or rewritten
// while it was read.
std::u16string FileChangedWhileRead(std::u16string_view path);

// The command line's own result lines, in the window's style.
// An output that would replace one of the inputs.
std::u16string OutputIsAnInput(std::u16string_view output);
// A DXF that could not be written: the window's text, then the system's reason.
std::u16string DxfNotWrittenBecause(std::u16string_view reason);
// An output in the -O folder that an earlier, other input of the same name already takes.
std::u16string OutputOfAnotherInput(std::u16string_view output, std::u16string_view input);
// The command line's failed write of a file in use or locked (the only failure the window's text
// can be true of): the system's reason, then the window's text.
std::u16string DxfNotWrittenInUse(std::u16string_view reason);
// The hint for a last input that ends in ".dxf" and does not exist: `output`, given as
// `pelmora-cli input output.dxf`, was most likely meant as the drawing's name.
std::u16string DxfOutputGivenAsInput(std::u16string_view input, std::u16string_view output);
// A conversion that had not ended when the program was interrupted (Ctrl+C, SIGTERM, SIGHUP).
inline constexpr LocalText kInterrupted{"kInterrupted",
                                        u"中断されました．DXF ファイルは作成していません．"};
inline constexpr LocalText kOutOfMemory{"kOutOfMemory", u"メモリが足りません．"};
inline constexpr LocalText kUnexpectedError{"kUnexpectedError",
                                            u"予期しないエラーが発生しました．"};
// Result lines that could not be written to standard output, with the system's reason.
std::u16string ResultLinesLost(std::u16string_view reason);

// The command line's notes on what an input's text lost, as the window's text box loses it:
// "line <n>: <note>", lines counted from 1.
std::u16string NoteAtLine(std::uint64_t line, std::u16string_view note);
inline constexpr LocalText kTextEndsAtNul{
    "kTextEndsAtNul", u"U+0000 でテキストが終わります．これより後は変換されません．"};
// The first of `count` lines longer than 4096 characters, each read only up to there.
std::u16string LongLinesCut(std::uint64_t count);
// The first line with a coordinate that is no number, of `count` such coordinates in all, each
// read as 0 as the window reads it.
std::u16string CoordinatesNotNumbers(std::uint64_t count);
// The header's third line declares `declared` vertices; the body ended after `read`.
std::u16string FewerVerticesThanDeclared(std::uint64_t declared, std::uint64_t read);

// The PLY reader of `pelmora-cli --any-ply`. Lines count from 1; a `token` is the file's own
// bytes (UTF-8), shortened when long, and a `type` or `name` is as the header spells it.
// "PLY ヘッダーの <line> 行目: <problem>" for the problems below.
std::u16string PlyHeaderLineError(std::uint64_t line, std::u16string_view problem);
std::u16string PlyNotAKeyword(std::string_view token);
std::u16string PlyUnknownFormat(std::string_view format_and_version);
inline constexpr LocalText kPlySecondFormat{"kPlySecondFormat", u"2 つ目の format 行があります"};
inline constexpr LocalText kPlyElementBeforeFormat{"kPlyElementBeforeFormat",
                                                   u"format 行より前に element があります"};
// A line whose keyword is known but whose words are not: `form` is the line as it should read.
std::u16string PlyLineForm(std::u16string_view form);
std::u16string PlyCountNotANumber(std::string_view token);
std::u16string PlySecondElement(std::string_view name);
inline constexpr LocalText kPlyPropertyBeforeElement{
    "kPlyPropertyBeforeElement", u"どの element よりも前に property があります"};
std::u16string PlyUnknownType(std::string_view token);
std::u16string PlyListCountNotInteger(std::string_view type);
std::u16string PlySecondProperty(std::string_view name);
inline constexpr LocalText kPlyHeaderLineTooLong{"kPlyHeaderLineTooLong",
                                                 u"ヘッダーの行としては長すぎます"};
// Past what the reader holds: PlyNameSlots::kMaxNames.
inline constexpr LocalText kPlyTooManyNames{
    "kPlyTooManyNames", u"要素，または一つの要素のプロパティが 4294967294 個を超えています"};
// Problems of the header as a whole: "PLY ヘッダー: <problem>".
std::u16string PlyHeaderError(std::u16string_view problem);
inline constexpr LocalText kPlyNoEndHeader{"kPlyNoEndHeader",
                                           u"\"end_header\" の前でファイルが終わっています"};
inline constexpr LocalText kPlyNoVertexElement{"kPlyNoVertexElement",
                                               u"要素 \"vertex\" がありません"};
std::u16string PlyNoCoordinate(std::string_view name);
std::u16string PlyListCoordinate(std::string_view name);
// An ASCII body: "<line> 行目: <problem>".
std::u16string PlyBodyLineError(std::uint64_t line, std::u16string_view problem);
std::u16string PlyNotANumberOfType(std::string_view token, std::string_view type);
std::u16string PlyNegativeListLength(std::string_view token);
std::u16string PlyTooFewValues(std::string_view element);
std::u16string PlyTooManyValues(std::string_view element);
inline constexpr LocalText kPlyBodyLineTooLong{"kPlyBodyLineTooLong", u"行が長すぎます"};
// The file ends before the header's counts are met; `read` of `count` records are whole.
std::u16string PlyAsciiEndsEarly(std::uint64_t line, std::string_view element, std::uint64_t read,
                                 std::uint64_t count);
// A binary body.
std::u16string PlyBinaryEndsEarly(std::string_view element, std::uint64_t read,
                                  std::uint64_t count);
std::u16string PlyBinaryNegativeListLength(std::string_view element, std::uint64_t record);
// The text table reader: "<line> 行目: <problem>", lines counted from 1. A `column` counts
// from 1 and `axis` is 0, 1 or 2 for x, y and z.
std::u16string TableLineError(std::uint64_t line, std::u16string_view problem);
std::u16string TableNotANumber(std::string_view token, std::size_t column, int axis);
std::u16string TableNoValue(std::size_t column, int axis);
inline constexpr LocalText kTableLineTooLong{"kTableLineTooLong", u"表の行としては長すぎます"};
// A text without a single line of coordinates: a whole message.
inline constexpr LocalText kTableHasNoPoint{
    "kTableHasNoPoint", u"x，y，z がそろった行が一つもありません．点の表ではありません"};

// The LAS reader. Problems of the header, its records and its point counts: "LAS ヘッダー:
// <problem>".
std::u16string LasHeaderError(std::u16string_view problem);
inline constexpr LocalText kLasNoSignature{"kLasNoSignature",
                                           u"ファイルが \"LASF\" で始まっていません"};
inline constexpr LocalText kLasEndsInHeader{"kLasEndsInHeader",
                                            u"ヘッダーの途中でファイルが終わっています"};
std::u16string LasUnknownVersion(unsigned major, unsigned minor);
std::u16string LasHeaderTooSmall(std::uint64_t size, unsigned minor, std::uint64_t needed);
std::u16string LasUnknownPointFormat(unsigned format);
std::u16string LasRecordTooShort(std::uint64_t length, unsigned format, std::uint64_t needed);
std::u16string LasPointDataInsideHeader(std::uint64_t offset, std::uint64_t header_size);
std::u16string LasRecordsPastPointData(std::uint64_t offset);
// `axis` is 0, 1 or 2 for X, Y and Z.
std::u16string LasBadScale(int axis);
std::u16string LasBadOffset(int axis);
std::u16string LasPointsPastExtendedRecords(std::uint64_t start);
std::u16string LasPointsPastWaveformRecord(std::uint64_t start);
// The points end before the header's count: a whole message.
std::u16string LasEndsEarly(std::uint64_t read, std::uint64_t count);
// Files of one format given to a reading of another, as whole messages.
inline constexpr LocalText kLazNotLas{
    "kLazNotLas",
    u"LAZ ファイル（圧縮された LAS）です．--read laz または --read any で変換してください"};
inline constexpr LocalText kLasNotATable{
    "kLasNotATable",
    u"LAS ファイルはテキストの表としては読み込めません．--read las または --read any で変換して"
    u"ください"};
inline constexpr LocalText kE57NotATable{
    "kE57NotATable",
    u"E57 ファイルはテキストの表としては読み込めません．--read e57 または --read any で変換して"
    u"ください"};
// An E57 file given through a pipe or standard input: its reader seeks where its XML points.
inline constexpr LocalText kE57NotFromPipe{
    "kE57NotFromPipe",
    u"E57 ファイルは標準入力やパイプからは読めません．ファイルとして保存してください"};

// Standard error, after "<input>: ": vertices --any-ply left out, and the hint that a refused
// input is a PLY file --any-ply reads.
std::u16string LeftOutVertices(std::uint64_t count);
// "<n> 番目の頂点: <note>", vertices counted from 1 as the reader hands them to the run.
std::u16string NoteAtVertex(std::uint64_t vertex, std::u16string_view note);
// The first of `count` vertices whose line "X Y Z" is longer than 4096 characters, each read only
// as far as the window reads such a line.
std::u16string LongVertexLinesCut(std::uint64_t count);
// The result line of an input that has not what --layers or --colours asks of its points, when
// it could not be looked at before the conversions began (standard input, a pipe).
inline constexpr LocalText kInputHasNoColour{"kInputHasNoColour",
                                             u"入力に色がないため --colours で変換できません"};
inline constexpr LocalText kInputHasNoLayerKey{
    "kInputHasNoLayerKey", u"入力に LAS の分類と反射番号がないため --layers で変換できません"};
inline constexpr LocalText kAnyPlyHint{"kAnyPlyHint",
                                       u"この PLY ファイルは --any-ply で変換できます"};
// Why an input that --any-ply was asked to read is not a PLY file.
inline constexpr LocalText kNotPlyEmpty{"kNotPlyEmpty",
                                        u"PLY ファイルではありません: ファイルが空です"};
inline constexpr LocalText kNotPlyFirstLine{
    "kNotPlyFirstLine", u"PLY ファイルではありません: 1 行目が \"ply\" ではありません"};

// The window's own questions, notes and progress, beside the run's outcomes.
// The refusal of a file the general PLY reader refuses too, with the reader's reason.
std::u16string UnsupportedFormatBecause(std::u16string_view reason);
// Asked of a file the window's check refuses and the general PLY reader reads.
inline constexpr LocalText kReadVerticesQuestion{
    "kReadVerticesQuestion",
    u"このファイルはこのままでは変換できませんが，PLY ファイルとして読めます．"
    u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？"};
// The same for a text table of points and for a LAS file.
inline constexpr LocalText kReadTableVerticesQuestion{
    "kReadTableVerticesQuestion",
    u"このファイルはこのままでは変換できませんが，点の表として読めます．"
    u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？"};
inline constexpr LocalText kReadLasVerticesQuestion{
    "kReadLasVerticesQuestion",
    u"このファイルはこのままでは変換できませんが，LAS ファイルとして読めます．"
    u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？"};
inline constexpr LocalText kReadE57VerticesQuestion{
    "kReadE57VerticesQuestion",
    u"このファイルはこのままでは変換できませんが，E57 ファイルとして読めます．"
    u"頂点を「X Y Z」の行にしてテキストボックスに読み込みますか？"};
// The vertices left out of the box's text for a coordinate that is not a number.
std::u16string VerticesLeftOutOfBox(std::uint64_t count);
// Under the question of a format whose file is read through to be counted: its points, and
// about how much memory the box takes for their text ("{size}" as "87 MB" or "1.2 GB").
std::u16string PointsAndBoxMemory(std::uint64_t count, std::uint64_t bytes);
// A cloud larger than the text box holds, converted by the window from the file itself: the
// question for a seven-line text, the line under a format's question, and the first and last
// lines of the excerpt the box then shows, read-only.
inline constexpr LocalText kConvertTooLongTextFromFileQuestion{
    "kConvertTooLongTextFromFileQuestion",
    u"テキストがメモの容量を超えています．"
    u"テキストボックスには先頭だけを表示し，「to DXF」でファイルから直接変換しますか？"};
inline constexpr LocalText kVerticesConvertedFromFile{
    "kVerticesConvertedFromFile",
    u"点が多すぎてテキストボックスには入りません．「はい」ではテキストボックスに先頭だけを表示し，"
    u"「to DXF」はファイルから直接変換します．"};
// "［抜粋・編集不可］<file> の先頭 <lines> 行です．…": the excerpt's first line.
std::u16string ExcerptHead(std::u16string_view file, std::uint64_t lines);
inline constexpr LocalText kExcerptEnd{"kExcerptEnd",
                                       u"［抜粋ここまで．残りの点はファイルにだけあります］"};
// Asked after a DXF could not be written in a folder that may not be written.
inline constexpr LocalText kSaveElsewhereQuestion{"kSaveElsewhereQuestion",
                                                  u"別の場所に保存しますか？"};
// The window's own message for that: DxfNotWrittenBecause(reason) as a sentence, that the folder
// takes no file, and kSaveElsewhereQuestion; the window shows the folder under it.
std::u16string DxfFolderNotWritable(std::u16string_view reason);
// A run cancelled, or its drawing's save: nothing was written, and the DXF already at the
// place it was going, if one was there, is as it was.
inline constexpr LocalText kDxfCancelled{"kDxfCancelled",
                                         u"キャンセルしました．DXF ファイルは作成していません．"};
inline constexpr LocalText kDxfCancelledOldKept{
    "kDxfCancelledOldKept",
    u"キャンセルしました．DXF ファイルは作成していません．元の DXF ファイルはそのままです．"};
// In the window's title after a file that failed to open was named: where "to DXF" writes now.
std::u16string TitleDxfGoesTo(std::u16string_view dxf);
// The progress window's label while a file is loaded or a DXF made, and its button.
inline constexpr LocalText kLoadingFile{"kLoadingFile", u"ファイルを読み込んでいます…"};
inline constexpr LocalText kWritingDxf{"kWritingDxf", u"DXF ファイルを作成しています…"};
inline constexpr LocalText kCancel{"kCancel", u"キャンセル"};
// Under the progress window's label: the points done, of how many when that is known, and the
// time the work will take yet ("{time}" as 1:05 or 1:02:05).
inline constexpr LocalText kPointsDoneOfTotal{"kPointsDoneOfTotal", u"{done} / {total} 点"};
inline constexpr LocalText kPointsDone{"kPointsDone", u"{done} 点"};
inline constexpr LocalText kTimeLeft{"kTimeLeft", u"残り 約 {time}"};
// The buttons of a question.
inline constexpr LocalText kYes{"kYes", u"はい"};
inline constexpr LocalText kNo{"kNo", u"いいえ"};

// The shaping options' usage errors (pelmora-cli --box, --thin, ...): "<option>: <problem>".
std::u16string ShapingOptionError(std::u16string_view option, std::u16string_view problem);
std::u16string ShapingNotANumber(std::u16string_view text);
std::u16string ShapingPartCount(std::uint64_t count);
inline constexpr LocalText kShapingEmptyPart{"kShapingEmptyPart", u"空の値があります"};
// `axis` is "X", "Y" or "Z".
std::u16string ShapingMinAboveMax(std::u16string_view axis);
inline constexpr LocalText kShapingNoLength{"kShapingNoLength", u"断面の線の長さが 0 です"};
inline constexpr LocalText kShapingWidthNotPositive{"kShapingWidthNotPositive", u"幅が 0 以下です"};
inline constexpr LocalText kShapingCellNotPositive{"kShapingCellNotPositive",
                                                   u"立方体の辺の長さが 0 以下です"};
inline constexpr LocalText kShapingCellTooManyDigits{
    "kShapingCellTooManyDigits", u"立方体の辺の長さの有効数字が 18 桁を超えています"};
inline constexpr LocalText kShapingScaleNotPowerOfTen{
    "kShapingScaleNotPowerOfTen",
    u"倍率が 1e-18 から 1e18 までの 10 のべき乗（1000，0.001 など）ではありません"};
// A count that is not a whole number from 1 to `most`.
std::u16string ShapingNotACount(std::u16string_view text, std::uint64_t most);
std::u16string ShapingUnknownKeep(std::u16string_view text);
// An option that only has a meaning with `other`, or none with it.
std::u16string ShapingNeedsOption(std::u16string_view other);
std::u16string ShapingExcludesOption(std::u16string_view other);
inline constexpr LocalText kShapingFlattenNeedsSlice{"kShapingFlattenNeedsSlice",
                                                     u"--z-range か --section と一緒に使います"};
// What the input cannot give an option: `option` reads it twice (standard input, a pipe).
std::u16string ShapingReadsTwice(std::u16string_view option);
inline constexpr LocalText kShapingInfoWritesNothing{
    "kShapingInfoWritesNothing", u"--info は何も書かないので -o と一緒に使えません"};

// What a shaped run tells: after the result line of a written drawing, the points kept of those
// read, or that none was kept and the drawing holds the frame alone.
std::u16string ShapedPointsKept(std::uint64_t kept, std::uint64_t read);
std::u16string ShapedNothingKept(std::uint64_t read);
// A vertex the shaping cannot handle: one of `texts` ("x y z") gives a result of too many digits
// or a distance that is not finite; or the vertex (counted from 1) lies in a cube of the thinning
// grid too far from the origin.
std::u16string ShapingVertexNotComputed(std::u16string_view texts);
std::u16string ShapingVertexBeyondGrid(std::uint64_t vertex);
// --info: the vertices read, their extents in the file's coordinates (texts as read), the points
// the options keep and the DXF's size in bytes.
std::u16string InputInfo(std::uint64_t vertices, const std::u16string (&low)[3],
                         const std::u16string (&high)[3], std::uint64_t kept, std::uint64_t bytes);
std::u16string InputInfoNoVertices(std::uint64_t bytes);

}  // namespace pelmora::texts
