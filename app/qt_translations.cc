/*
 * Looks for Qt's Japanese texts in two folders and installs the first file that loads; other
 * languages need none and count as success.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace pelmora {

bool LoadQtTranslations(QCoreApplication& application, texts::Language language) {
  if (language != texts::Language::kJapanese) return true;
  // Beside the program first (the Windows download), then where Qt itself was installed.
  const QStringList folders{
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
      QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  // Owned by the application, since it must outlive this call once installed; deleted below when
  // neither folder gives a file that loads.
  auto* translator = new QTranslator(&application);
  for (const QString& folder : folders) {
    if (translator->load(QStringLiteral("qtbase_ja"), folder)) {
      QCoreApplication::installTranslator(translator);
      return true;
    }
  }
  delete translator;
  return false;
}

}  // namespace pelmora
