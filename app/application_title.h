// The application title: the caption of every message box and error box, computed once from
// the running executable's name ("/usr/bin/Pelmora" gives "Pelmora").
#pragma once

#include <QString>

namespace pelmora {

// Drops everything up to the last "/", cuts at the first "." and lower-cases every character
// after the first. Example: "/opt/x/PELMORA.Beta.bin" gives "Pelmora".
QString TitleFromExecutablePath(const QString& path);

// The title of this process, from QCoreApplication::applicationFilePath(); needs the
// application object.
const QString& ApplicationTitle();

}  // namespace pelmora
