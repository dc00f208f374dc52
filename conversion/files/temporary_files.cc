/*
 * Keeps the paths of files made by mkostemp in one mutex-guarded set, so that an exit can unlink
 * those still there. A path enters on creation and leaves on a successful rename or a removal. The
 * set is keyed on the exact string, so callers pass back the pattern as CreateTemporaryFile
 * rewrote it.
 */
#include "conversion/files/temporary_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

namespace pelmora {
namespace {

struct TemporaryList {
  std::mutex Lock;
  std::set<std::string> Paths;
};

// Never destroyed: a signal may end the program while static objects are being destroyed.
TemporaryList& List() {
  static TemporaryList* const list = new TemporaryList;
  return *list;
}

}  // namespace

int CreateTemporaryFile(std::string& pattern) {
  TemporaryList& list = List();
  // Taken before the file exists, so that RemoveTemporaryFilesForExit cannot run between its
  // creation and its listing.
  std::lock_guard lock(list.Lock);
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) {
    const int saved = errno;
    list.Paths.insert(pattern);
    errno = saved;
  }
  return fd;
}

int RenameTemporaryFile(const std::string& temporary, const std::string& target) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return errno != 0 ? errno : EIO;
  list.Paths.erase(temporary);
  return 0;
}

void RemoveTemporaryFile(const std::string& temporary) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  ::unlink(temporary.c_str());
  list.Paths.erase(temporary);
}

void RemoveTemporaryFilesForExit() {
  TemporaryList& list = List();
  list.Lock.lock();  // kept to the end
  for (const std::string& path : list.Paths) ::unlink(path.c_str());
  list.Paths.clear();
}

}  // namespace pelmora
