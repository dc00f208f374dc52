// The message locale as the C library resolves it from the environment.
#include <cstdlib>

#include "conversion/messages/language.h"

namespace pelmora::texts {

Language LanguageFromEnvironment(Language in_c_locale) {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  const char* list = std::getenv("LANGUAGE");
  return LanguageFor(locale, list != nullptr ? list : "", in_c_locale);
}

}  // namespace pelmora::texts
