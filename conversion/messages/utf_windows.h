// UTF-8 <-> the UTF-16 of the Windows API, whose wchar_t is a UTF-16 code unit: for the twins of
// the platform's pieces that run only on Windows.
#pragma once

#include <string>
#include <string_view>

#include "conversion/messages/utf.h"

namespace pelmora {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API's text is UTF-16");

inline std::wstring ToWide(std::string_view utf8) {
  const std::u16string text = FromUtf8(utf8);
  return std::wstring(text.begin(), text.end());
}

inline std::string FromWide(std::wstring_view wide) {
  return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace pelmora
