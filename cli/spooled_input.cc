/*
 * Copies an input that is not a regular file into an unnamed temporary file and hands out a path
 * that reopens it. The descriptor held by SpooledInput is what keeps the copy alive, so the path
 * works only as long as the object does.
 */
#include "cli/spooled_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "conversion/files/read_only_file.h"
#include "conversion/messages/errors.h"

namespace pelmora::cli {
namespace {

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A new file in `folder` that has no name, open for reading and writing; -1 with errno set.
int CreateUnnamedFile(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Kernels that do not know O_TMPFILE answer EISDIR; any other error goes to the caller with
  // errno intact.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  // A file system without O_TMPFILE: a named file, unnamed at once.
  std::string pattern = folder + "/.pelmora-input.XXXXXX";
  // Replaces the X's in pattern with the name chosen, which unlink then needs.
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(pattern.c_str());
  return named;
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& folder) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(folder, errno);
    }
    // A write may take only part of the data; the loop goes on with the rest.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::unique_ptr<SpooledInput> SpooledInput::CopyIfNotRegular(const std::string& path) {
  struct stat info;
  // A folder is left to the normal reading too, like a missing path.
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
    return nullptr;
  }
  ReadOnlyFile input(path);
  const std::string folder = TemporaryFolder();
  const int fd = CreateUnnamedFile(folder);
  if (fd < 0) throw EFOpenError(folder, errno);
  // Owns the descriptor before the copying starts, so an exception from Read or WriteAll still
  // closes it.
  std::unique_ptr<SpooledInput> copy(new SpooledInput(fd));
  std::vector<char> buffer(std::size_t{1} << 20);
  for (std::size_t n; (n = input.Read(buffer.data(), buffer.size())) > 0;) {
    WriteAll(fd, buffer.data(), n, folder);
  }
  return copy;
}

// Opening a regular file through /proc/self/fd starts at offset 0, although fd_ itself stands at
// the end after the copying.
SpooledInput::SpooledInput(int fd) : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)) {}

SpooledInput::~SpooledInput() { ::close(fd_); }

}  // namespace pelmora::cli
