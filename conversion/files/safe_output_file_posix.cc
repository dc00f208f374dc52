#include "conversion/files/safe_output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

#include "conversion/files/safe_output_file_platform.h"
#include "conversion/files/temporary_files.h"

namespace pelmora {
namespace {

// umask() can only be read by changing it, which races with other threads creating files;
// the kernel also reports it in /proc/self/status, so that is read first, and only once.
unsigned ProcessUmask() {
  static std::once_flag once;
  static unsigned mask = 022;
  std::call_once(once, [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("Umask:", 0) == 0) {
        mask = static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
        return;
      }
    }
    const mode_t old = ::umask(022);
    ::umask(old);
    mask = old & 0777;
  });
  return mask;
}

// The name a chain of symbolic links ends at: the file to replace, or the new name to create
// (a link may point at a file that does not exist yet). Returns 0 or the errno.
int FollowLinks(std::string path, std::string& final_name) {
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      final_name = path;
      return 0;
    }
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == sizeof buffer) return ENAMETOOLONG;
    std::string next(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (next.front() != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
    path = std::move(next);
  }
  return ELOOP;
}

// At most `size` bytes of a UTF-8 name, never cutting a character in two.
std::string Utf8Prefix(const std::string& name, std::size_t size) {
  if (name.size() <= size) return name;
  while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) --size;
  return name.substr(0, size);
}

}  // namespace

namespace output_platform {

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A reader that has gone away must not end the program: a socket is told so, and around a
// direct write into anything else SIGPIPE is held back and a pending one taken away (the write
// still fails with EPIPE). A temporary raises no SIGPIPE.
int WriteAll(int fd, std::string_view bytes, bool is_socket, bool direct) {
  const bool may_raise_sigpipe = direct && !is_socket;
  sigset_t pipe_signal;
  sigset_t old_mask;
  if (may_raise_sigpipe) {
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  }
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t written = is_socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                      : ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (may_raise_sigpipe) {
    if (error == EPIPE && !sigismember(&old_mask, SIGPIPE)) {
      const timespec no_wait{};
      while (::sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  }
  return error;
}

int FlushToDisk(int fd) {
  // EINVAL: a file system that cannot sync at all.
  return ::fdatasync(fd) != 0 && errno != EINVAL ? errno : 0;
}

int CloseFile(int fd) { return ::close(fd) != 0 ? errno : 0; }

int LastFileError() { return errno; }

bool IsNameTooLong(int error) { return error == ENAMETOOLONG; }

int UnknownFailure() { return EIO; }

int NoFile() { return EBADF; }

}  // namespace output_platform

unsigned NewFileMode() { return 0666u & ~ProcessUmask(); }

SafeOutputFile::SafeOutputFile(const std::string& target_path, TemporaryNaming naming)
    : target_path_(target_path) {
  // What the name finally is, symbolic links followed (also /proc/self/fd/N, whose target
  // may be a pipe without a name).
  struct stat info;
  if (::stat(target_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) {
      Fail(EISDIR);
    } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode)) {
      OpenDirectly(target_path, S_ISSOCK(info.st_mode));
    } else {
      Fail(ENOTSUP);  // a block device: a drawing is never written over a disk
    }
    return;
  }
  std::string final_target;
  if (const int error = FollowLinks(target_path, final_target); error != 0) {
    Fail(error);
    return;
  }
  OpenTemporary(final_target, naming);
}

SafeOutputFile::SafeOutputFile(Descriptor output) : fd_(output.Fd), owns_fd_(false), direct_(true) {
  if (::fcntl(fd_, F_GETFD) < 0) Fail(errno);
}

void SafeOutputFile::OpenTemporary(const std::string& final_target, TemporaryNaming naming) {
  target_path_ = final_target;
  // A file that may not be written is not replaced either, read-only as its owner made it.
  if (::access(target_path_.c_str(), F_OK) == 0 && ::access(target_path_.c_str(), W_OK) != 0) {
    Fail(errno);
    return;
  }
  const std::size_t slash = target_path_.rfind('/');
  folder_ = slash == std::string::npos ? std::string(".")
            : slash == 0               ? std::string("/")
                                       : target_path_.substr(0, slash);
  const std::string base =
      slash == std::string::npos ? target_path_ : target_path_.substr(slash + 1);

  // ".NAME.XXXXXX": hidden, and easy to find beside the target should the program be killed.
  // A name near the file system's limit leaves no room for the seven more bytes: its
  // temporary takes a shortened name, and where even that fails, a short one of its own.
  long name_max = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
  if (name_max < 16) name_max = NAME_MAX;
  hidden_pattern_ =
      folder_ + "/." + Utf8Prefix(base, static_cast<std::size_t>(name_max) - 8) + ".XXXXXX";
  short_pattern_ = folder_ + "/.pelmora.XXXXXX";

  if (naming == TemporaryNaming::kUnnamedWherePossible) {
    fd_ = CreateUnnamedFile(folder_);
    unnamed_ = fd_ >= 0;
  }
  // Where no unnamed file could be made, a named one: also for errors it would meet too, so
  // that those are reported as they always were.
  if (!unnamed_) {
    CreateNamedTemporary();
    if (fd_ < 0) return;
  }

  // The replacement keeps the mode of the file it replaces, or gets that of a new file.
  struct stat existing;
  const bool replaces = ::stat(target_path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = replaces ? (existing.st_mode & 07777) : static_cast<mode_t>(NewFileMode());
  if (::fchmod(fd_, mode) != 0) Fail(errno);
}

void SafeOutputFile::OpenDirectly(const std::string& path, bool is_socket) {
  direct_ = true;
  is_socket_ = is_socket;
  if (is_socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
      Fail(ENAMETOOLONG);
      return;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 ||
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      Fail(errno);
    }
    return;
  }
  // Opening a FIFO waits for its reader, as a shell's redirection does. A terminal named here
  // must not become the program's controlling terminal.
  do {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) Fail(errno);
}

}  // namespace pelmora
