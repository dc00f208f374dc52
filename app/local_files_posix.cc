/*
 * Converts names both ways with Qt's file name encoding, and picks out the errno values by which a
 * folder refuses files.
 */
#include <QFile>
#include <cerrno>

#include "app/local_files.h"

namespace pelmora {

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString PathFromLocal(const std::string& path) { return QFile::decodeName(path.c_str()); }

bool FolderMayNotBeWritten(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

}  // namespace pelmora
