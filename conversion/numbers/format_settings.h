// The decimal separator with which numbers are read and written.
// It is an argument everywhere; only the program's entry reads it from the user's locale.
#pragma once

#include <string_view>

namespace pelmora {

struct TFormatSettings {
  char16_t DecimalSeparator = u'.';  // one UTF-16 code unit, never U+0000
};

// The settings of files: PLY and DXF always write decimals with a full stop.
inline constexpr TFormatSettings kFileFormatSettings{u'.'};

// The decimal point of a locale, given as a name that newlocale() accepts for LC_NUMERIC
// ("" means the user's locale as LC_ALL, LC_NUMERIC and LANG select it; on Windows, a locale
// name such as "de-DE", and "" the user's regional settings). Falls back to "."
// when the locale cannot be loaded or its decimal point is not exactly one UTF-16 code unit.
TFormatSettings FormatSettingsFromLocale(const char* numeric_locale_name = "");

}  // namespace pelmora
