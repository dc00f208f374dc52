#include "conversion/files/read_only_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/messages/errors.h"

namespace pelmora {

namespace {

// Opens `path` for reading. Not blocking, so that a device waiting for a carrier cannot hang
// the open; but a named pipe opened so before its writer would read as empty: it is waited on
// until its writer has written or gone, as a shell's redirection waits for the writer (and as an
// output waits for its reader). Linux reports no hang-up to a reader that has not yet seen a
// writer; bytes already in the pipe are read at once. Returns the descriptor, or -1 with errno.
int OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (S_ISFIFO(info.st_mode)) {
    pollfd wanted{fd, POLLIN, 0};
    while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
    }
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path) {
  fd_ = OpenForReading(path);
  if (fd_ < 0) throw EFOpenError(path, errno);
  TakeInfo();
}

ReadOnlyFile::ReadOnlyFile(int descriptor, const std::string& name) : path_(name), by_path_(false) {
  fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) throw EFOpenError(name, errno);
  TakeInfo();
}

void ReadOnlyFile::CheckUnchanged(std::uint64_t end) const {
  if (end != size_) throw EFileChanged(path_);
  struct stat info;
  if (::fstat(fd_, &info) != 0) throw EFOpenError(path_, errno);
  if (static_cast<std::uint64_t>(info.st_size) != size_ ||
      info.st_mtim.tv_sec != modified_.tv_sec || info.st_mtim.tv_nsec != modified_.tv_nsec) {
    throw EFileChanged(path_);
  }
}

void ReadOnlyFile::TakeInfo() {
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    // close may overwrite errno, so it is saved first. The destructor does not run when a
    // constructor throws, so the descriptor has to be closed here.
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError(path_, error);
  }
  // Linux opens a directory for reading; its "text" would be garbage or an error later.
  if (S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError(path_, EISDIR);
  }
  regular_ = S_ISREG(info.st_mode);
  if (regular_) size_ = static_cast<std::uint64_t>(info.st_size);
  modified_ = info.st_mtim;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t ReadOnlyFile::ReadFromSystem(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw EFOpenError(path_, errno);
  }
}

void ReadOnlyFile::SeekToStart() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) throw EFOpenError(path_, errno);
}

}  // namespace pelmora
