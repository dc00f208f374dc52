// The language of every text the user reads. The program's own texts are Japanese, as they have
// always been, and stay so under the Japanese and the C locales; every other message locale gets
// English (po/en.po).
#pragma once

#include <string_view>

namespace pelmora::texts {

enum class Language { kJapanese, kEnglish };

// Japanese until set. A program sets it once, at its start, before any thread runs.
void SetLanguage(Language language);
Language CurrentLanguage();

// The language for a message locale name (the first of LC_ALL, LC_MESSAGES and LANG that is
// set) and a LANGUAGE list ("de:en"), as GNU programs read them: the C and POSIX locales (or
// none) give `in_c_locale` and ignore LANGUAGE; otherwise the first entry of LANGUAGE in a
// language the program speaks (ja, en) decides, then the locale's own language: ja gives
// Japanese, every other language English. The window keeps Japanese under C, as its users have
// always had it; the command line speaks English there, as GNU tools do (cron, containers).
Language LanguageFor(std::string_view locale, std::string_view language_list,
                     Language in_c_locale = Language::kJapanese);

// LanguageFor the process's environment on Linux; on Windows, which has no C locale, the
// language of the user interface.
Language LanguageFromEnvironment(Language in_c_locale = Language::kJapanese);

}  // namespace pelmora::texts
