#include "app/application_title.h"

#include <QCoreApplication>

namespace pelmora {

QString TitleFromExecutablePath(const QString& path) {
  QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  // The first character stays as it is, even when it takes two code units.
  const qsizetype first = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
  return name.left(first) + name.mid(first).toLower();
}

const QString& ApplicationTitle() {
  static const QString title = TitleFromExecutablePath(QCoreApplication::applicationFilePath());
  return title;
}

}  // namespace pelmora
