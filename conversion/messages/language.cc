/*
 * Keeps one process-wide language in an atomic and works out which language a locale name and a
 * LANGUAGE list call for. Choosing and storing are separate steps: LanguageFor only returns its
 * answer, and a caller has to pass it to SetLanguage for CurrentLanguage to give it.
 */
#include "conversion/messages/language.h"

#include <atomic>

namespace pelmora::texts {
namespace {

std::atomic<Language> current{Language::kJapanese};

// The language part of a locale name: "de" of "de_DE.UTF-8@euro".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

}  // namespace

void SetLanguage(Language language) { current.store(language, std::memory_order_relaxed); }

Language CurrentLanguage() { return current.load(std::memory_order_relaxed); }

Language LanguageFor(std::string_view locale, std::string_view language_list,
                     Language in_c_locale) {
  const std::string_view own = LanguagePart(locale);
  if (own.empty() || own == "C" || own == "POSIX") return in_c_locale;
  while (!language_list.empty()) {
    const std::size_t colon = language_list.find(':');
    const std::string_view entry = LanguagePart(language_list.substr(0, colon));
    if (entry == "ja") return Language::kJapanese;
    if (entry == "en") return Language::kEnglish;
    // The last entry has no colon after it, so the list becomes empty and the loop ends; "de:en"
    // leaves "en" after the first pass.
    language_list = colon == std::string_view::npos ? "" : language_list.substr(colon + 1);
  }
  return own == "ja" ? Language::kJapanese : Language::kEnglish;
}

}  // namespace pelmora::texts
