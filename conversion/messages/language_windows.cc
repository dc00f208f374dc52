// The language of the user's Windows, as the system's own dialogs speak it: Japanese for a
// Japanese user interface, English for every other.
#include <windows.h>

#include "conversion/messages/language.h"

namespace pelmora::texts {

Language LanguageFromEnvironment(Language /*in_c_locale*/) {
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese
                                                                      : Language::kEnglish;
}

}  // namespace pelmora::texts
