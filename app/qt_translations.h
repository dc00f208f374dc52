// Qt's own texts (the file dialog's labels and columns, the buttons Qt draws itself) in the
// window's language: Debian's qt6-translations-l10n on Linux, the same files in "translations"
// beside the program in the Windows download.
#pragma once

#include "conversion/messages/language.h"

class QCoreApplication;

namespace pelmora {

// Installs Qt's translation of its own texts into `language` in `application`, when there is
// one to install (English is Qt's own). Returns false when none was found; Qt then speaks
// English, as it does without it.
bool LoadQtTranslations(QCoreApplication& application, texts::Language language);

}  // namespace pelmora
