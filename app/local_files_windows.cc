#include <windows.h>

#include "app/local_files.h"

namespace pelmora {

// Never QFile::encodeName, which gives the ANSI code page here: a name in any script must pass.
std::string LocalPath(const QString& path) { return path.toStdString(); }

QString PathFromLocal(const std::string& path) { return QString::fromStdString(path); }

// A folder that refuses a new file says "access denied" on Windows, as does a folder standing
// where the file would go: both can be saved elsewhere.
bool FolderMayNotBeWritten(int error_number) {
  return error_number == ERROR_ACCESS_DENIED || error_number == ERROR_WRITE_PROTECT ||
         error_number == ERROR_NETWORK_ACCESS_DENIED;
}

}  // namespace pelmora
