// Which legacy code page stands for the user's language, as Windows would choose it.
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The Windows code page for a POSIX locale name such as "ja_JP.UTF-8" (932) or "de_DE" (1252):
// 932, 936, 949, 950, 874 and 1250 to 1258 by language (and region for Chinese); 1252 for
// every other name, "C" and "POSIX" included.
int LegacyCodePageForLocale(std::string_view locale_name);

// The user's character locale name as the C library resolves it: LC_ALL, LC_CTYPE, then LANG.
std::string UserCtypeLocaleName();

}  // namespace pelmora
