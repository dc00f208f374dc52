#include "conversion/numbers/format_settings.h"

#include <windows.h>

#include <string>

#include "conversion/messages/utf_windows.h"

namespace pelmora {

TFormatSettings FormatSettingsFromLocale(const char* numeric_locale_name) {
  TFormatSettings settings;
  const std::wstring name = ToWide(numeric_locale_name);
  wchar_t separator[4] = {};
  // The count includes the closing U+0000: 2 for a separator of one code unit.
  const int length = ::GetLocaleInfoEx(name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str(),
                                       LOCALE_SDECIMAL, separator, 4);
  if (length == 2 && separator[0] != L'\0') {
    settings.DecimalSeparator = static_cast<char16_t>(separator[0]);
  }
  return settings;
}

}  // namespace pelmora
