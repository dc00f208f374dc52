/*
 * Supplies the system side of ReadOnlyFile with POSIX calls. Both constructors end in TakeInfo,
 * which refuses folders and records size and write time; CheckUnchanged compares these with a
 * fresh fstat when the end is reached.
 */
#include "conversion/files/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/messages/errors.h"

namespace pelmora {

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path) {
  // Not blocking while opening, so a named pipe without a writer cannot hang the open.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw EFOpenError(path, errno);
  // Reads must block again: on an empty pipe with a writer, a non-blocking read fails with EAGAIN,
  // which ReadFromSystem would throw.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  TakeInfo();
}

ReadOnlyFile::ReadOnlyFile(int descriptor, const std::string& name) : path_(name) {
  // The destructor closes only this copy, which shares its file offset with the original
  // descriptor.
  fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) throw EFOpenError(name, errno);
  TakeInfo();
}

void ReadOnlyFile::CheckUnchanged(std::uint64_t end) const {
  struct stat info;
  if (end != size_ || ::fstat(fd_, &info) != 0 ||
      static_cast<std::uint64_t>(info.st_size) != size_ ||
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

bool ReadOnlyFile::SeekToStart() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

}  // namespace pelmora
