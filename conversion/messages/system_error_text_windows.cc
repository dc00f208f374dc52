/*
 * Asks Windows for the text of an error code and trims its end; a code without a text still gives
 * its number.
 */
#include "conversion/messages/system_error_text.h"

#include <windows.h>

#include <string>

namespace pelmora {

std::u16string SystemErrorText(int error_number) {
  wchar_t* buffer = nullptr;
  // In the user's language, as Windows has it.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error_number), 0, reinterpret_cast<wchar_t*>(&buffer), 0,
      nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) {
    text.assign(buffer, buffer + length);
  } else {
    // Shown as the unsigned DWORD it was looked up as: -1 gives 4294967295.
    const std::string number = std::to_string(static_cast<unsigned>(error_number));
    text = u"Unknown error " + std::u16string(number.begin(), number.end());
  }
  // FormatMessageW allocated the buffer, so it is released here, after the copy.
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
  return text;
}

}  // namespace pelmora
