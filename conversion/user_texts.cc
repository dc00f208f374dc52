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

std::u16string DxfNotWrittenBecause(std::u16string_view reason) {
  std::u16string text(kDxfNotWritten);
  text.append(u" ").append(reason);
  return text;
}

}  // namespace pelmora::texts
