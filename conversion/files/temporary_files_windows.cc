#include "conversion/files/temporary_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "conversion/files/temporary_list.h"
#include "conversion/messages/utf_windows.h"

namespace pelmora {

// Windows has no unnamed files: every temporary is a named one, which a console's Ctrl+C or
// closing removes (cli/interruption_windows.cc).
int CreateUnnamedFile(const std::string&) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return -1;
}

int NameUnnamedFile(int, const std::string&, const std::string&, const std::string&) {
  return ERROR_NOT_SUPPORTED;
}

int CreateTemporaryFile(std::string& pattern) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    const std::string name = HiddenName(pattern, list.Random);
    // Shared for deleting, so that an interruption can remove it while a conversion still
    // writes it: the name goes at once, the file when its last handle closes.
    const HANDLE file =
        ::CreateFileW(ToWide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = ::GetLastError();
      continue;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      ::CloseHandle(file);
      ::DeleteFileW(ToWide(name).c_str());
      error = ERROR_TOO_MANY_OPEN_FILES;
      break;
    }
    pattern = name;
    list.Paths.insert(name);
    return fd;
  }
  ::SetLastError(error);
  return -1;
}

int RenameTemporaryFile(const std::string& temporary, const std::string& target) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  if (!::MoveFileExW(ToWide(temporary).c_str(), ToWide(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
  }
  list.Paths.erase(temporary);
  TellTargetReplaced(list);
  return 0;
}

void RemoveTemporaryFile(const std::string& temporary) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  ::DeleteFileW(ToWide(temporary).c_str());
  list.Paths.erase(temporary);
}

void ObserveTargetsReplaced(void (*observer)()) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  list.TargetReplaced = observer;
}

void RemoveTemporaryFilesForExit() {
  TemporaryList& list = List();
  list.Lock.lock();  // kept to the end
  for (const std::string& path : list.Paths) ::DeleteFileW(ToWide(path).c_str());
  list.Paths.clear();
}

}  // namespace pelmora
