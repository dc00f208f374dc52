// The window's file names as the engine takes them, and what a failed save's error says of its
// folder: the platform's own rules, in twin files.
#pragma once

#include <QString>
#include <string>

namespace pelmora {

// A path in the form the engine opens: the bytes the file system names it by on Linux, UTF-8
// (turned into the UTF-16 of the Windows API by the engine) on Windows.
std::string LocalPath(const QString& path);
QString PathFromLocal(const std::string& path);

// A system error of a save that says that no file may be made in that folder, where the save
// dialog can offer another.
bool FolderMayNotBeWritten(int error_number);

}  // namespace pelmora
