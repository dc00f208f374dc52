// Every text a user reads, in one table: the run's outcomes, the floating-point faults, the
// file errors, the text box's refusal and the command line's own result lines. The window and
// the command line take them from here; the tests compare with the literal texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::texts {

// The run's outcomes, shown in the message box.
inline constexpr std::u16string_view kUnsupportedFormat = u"対応していないファイル形式です．";
inline constexpr std::u16string_view kDxfNotWritten =
    u"DXF ファイルが開かれている可能性があります．";
inline constexpr std::u16string_view kDxfWritten = u"DXF ファイルを作成しました．";
inline constexpr std::u16string_view kTooManyMeshLines =
    u"メッシュの線が多すぎます．ピッチを大きくしてください．";

// The floating-point faults, shown in the error box.
inline constexpr std::u16string_view kZeroDivide = u"0 による浮動小数点数除算";
inline constexpr std::u16string_view kInvalidOp = u"不正な浮動小数点数演算命令";
inline constexpr std::u16string_view kOverflow = u"浮動小数点数のオーバーフロー";

// Loading a file: a byte sequence that does not decode, and a text too long for the box.
inline constexpr std::u16string_view kEncodingError =
    u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";
inline constexpr std::u16string_view kMemoCapacityExceeded = u"テキストがメモの容量を超えています";

// "ファイル <path> は開けません。 <reason> ": a file that cannot be opened or read, with the
// system's reason in the user's language.
std::u16string CannotOpenFile(std::u16string_view path, std::u16string_view reason);

// The command line's own result lines, in the window's style.
// An output that would replace one of the inputs.
std::u16string OutputIsAnInput(std::u16string_view output);
// A DXF that could not be written: the window's text, then the system's reason.
std::u16string DxfNotWrittenBecause(std::u16string_view reason);
// A conversion that had not ended when the program was interrupted (Ctrl+C, SIGTERM, SIGHUP).
inline constexpr std::u16string_view kInterrupted =
    u"中断されました．DXF ファイルは作成していません．";
inline constexpr std::u16string_view kOutOfMemory = u"メモリが足りません．";
inline constexpr std::u16string_view kUnexpectedError = u"予期しないエラーが発生しました．";
// Result lines that could not be written to standard output, with the system's reason.
std::u16string ResultLinesLost(std::u16string_view reason);

// The command line's notes on what an input's text lost, as the window's text box loses it:
// "line <n>: <note>", lines counted from 1.
std::u16string NoteAtLine(std::uint64_t line, std::u16string_view note);
inline constexpr std::u16string_view kTextEndsAtNul =
    u"U+0000 でテキストが終わります．これより後は変換されません．";
// The first of `count` lines longer than 4096 characters, each read only up to there.
std::u16string LongLinesCut(std::uint64_t count);

}  // namespace pelmora::texts
