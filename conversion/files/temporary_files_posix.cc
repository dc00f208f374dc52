/*
 * Saves go one of two ways here: an unnamed file is created and later linked to its target, or a
 * named temporary is created, listed, and then renamed or removed. Naming, renaming and removal
 * take the list's lock, so removal at exit sees each step either done or not begun. Failures come
 * back as errno values.
 */
#include "conversion/files/temporary_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "conversion/files/temporary_list.h"

namespace pelmora {
namespace {

// The descriptor's file as a path. Linking an unnamed file from its descriptor itself
// (AT_EMPTY_PATH) needs a privilege; through /proc it needs none.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int Link(const std::string& from, const std::string& to) {
  // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the call would try to link that
  // entry, not the open file.
  return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

int CreateUnnamedFile(const std::string& folder) {
  // O_EXCL must stay out of these flags: with O_TMPFILE it forbids linking the file later.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::access(DescriptorPath(fd).c_str(), F_OK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int NameUnnamedFile(int fd, const std::string& target, const std::string& pattern,
                    const std::string& short_pattern) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  const std::string file = DescriptorPath(fd);
  int error = Link(file, target);
  if (error == 0) TellTargetReplaced(list);
  // linkat never replaces a name, so EEXIST alone leads on to the hidden name; 0 and other errors
  // end here.
  if (error != EEXIST) return error;
  std::string hidden;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    hidden = HiddenName(pattern, list.Random);
    error = Link(file, hidden);
    // If the short name is taken too, EEXIST starts another pass with fresh random letters.
    if (error == ENAMETOOLONG) {
      hidden = HiddenName(short_pattern, list.Random);
      error = Link(file, hidden);
    }
  }
  if (error != 0) return error;
  // A kill from here to the rename leaves `hidden`, holding the whole new file.
  if (::rename(hidden.c_str(), target.c_str()) != 0) {
    error = errno != 0 ? errno : EIO;
    ::unlink(hidden.c_str());
    return error;
  }
  TellTargetReplaced(list);
  return 0;
}

int CreateTemporaryFile(std::string& pattern) {
  TemporaryList& list = List();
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
  // A path left listed could make the exit removal delete a later file of that name.
  list.Paths.erase(temporary);
  TellTargetReplaced(list);
  return 0;
}

void RemoveTemporaryFile(const std::string& temporary) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  ::unlink(temporary.c_str());
  list.Paths.erase(temporary);
}

void ObserveTargetsReplaced(void (*observer)()) {
  TemporaryList& list = List();
  std::lock_guard lock(list.Lock);
  // The observer runs with this non-recursive lock held, so it must not call back into these
  // functions.
  list.TargetReplaced = observer;
}

void RemoveTemporaryFilesForExit() {
  TemporaryList& list = List();
  list.Lock.lock();  // kept to the end
  for (const std::string& path : list.Paths) ::unlink(path.c_str());
  list.Paths.clear();
}

}  // namespace pelmora
