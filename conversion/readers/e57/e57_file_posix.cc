#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/messages/errors.h"
#include "conversion/readers/e57/e57_file.h"

namespace pelmora {

E57File::E57File(const std::string& path) : path_(path) {
  // Not blocking while opening, so a named pipe without a writer cannot hang the open.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw EFOpenError(path, errno);
  struct stat info;
  int error = 0;
  if (::fstat(fd_, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = ESPIPE;  // read at offsets, which a pipe or a device cannot be
  }
  if (error != 0) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError(path, error);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
}

E57File::~E57File() {
  if (fd_ >= 0) ::close(fd_);
}

void E57File::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(path_, errno);
    }
    if (n == 0) throw EFileChanged(path_);
    buffer += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
}

}  // namespace pelmora
