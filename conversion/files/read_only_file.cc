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
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    const int error = errno;
    ::close(fd_);
    throw EFOpenError(path, error);
  }
  // Linux opens a directory for reading; its "text" would be garbage or an error later.
  if (S_ISDIR(info.st_mode)) {
    ::close(fd_);
    throw EFOpenError(path, EISDIR);
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  if (S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t ReadOnlyFile::Read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd_, buffer + done, size - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(path_, errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace pelmora
