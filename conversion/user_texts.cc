/*
 * Builds the messages that carry a path, reason, line number or count, appending the caller's
 * values to fixed UTF-16 wording and returning a new string.
 */
#include "conversion/user_texts.h"

namespace pelmora::texts {

std::u16string CannotOpenFile(std::u16string_view path, std::u16string_view reason) {
  std::u16string text = u"ファイル ";
  text.append(path).append(u" は開けません。 ").append(reason).append(u" ");
  return text;
}

std::u16string OutputIsAnInput(std::u16string_view output) {
  std::u16string text = u"出力ファイル ";
  text.append(output).append(u" は入力ファイルの一つです．変換しませんでした．");
  return text;
}

std::u16string ResultLinesLost(std::u16string_view reason) {
  std::u16string text = u"結果を標準出力に書き込めません． ";
  text.append(reason);
  return text;
}

std::u16string NoteAtLine(std::uint64_t line, std::u16string_view note) {
  std::u16string text = u"line ";
  // Decimal digits are ASCII, so each char widens to the same UTF-16 unit.
  for (const char c : std::to_string(line)) text.push_back(static_cast<char16_t>(c));
  text.append(u": ").append(note);
  return text;
}

std::u16string LongLinesCut(std::uint64_t count) {
  std::u16string text = u"この行は 4096 文字を超えています．4096 文字目までを読みました．";
  // The sentence above covers the first long line, so only the others are counted: 3 shows 2 here,
  // and 1 adds nothing. The test also keeps a count of 0 from wrapping.
  if (count > 1) {
    text.append(u"ほかに ");
    for (const char c : std::to_string(count - 1)) text.push_back(static_cast<char16_t>(c));
    text.append(u" 行が同じく長すぎます．");
  }
  return text;
}

std::u16string DxfNotWrittenBecause(std::u16string_view reason) {
  std::u16string text(kDxfNotWritten);
  text.append(u" ").append(reason);
  return text;
}

}  // namespace pelmora::texts
