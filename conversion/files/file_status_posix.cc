/*
 * Turns what stat and fstat report into a FileStatus; the device and inode numbers together form
 * the identity.
 */
#include "conversion/files/file_status.h"

#include <sys/stat.h>

namespace pelmora {
namespace {

FileStatus StatusOf(const struct stat& info) {
  FileStatus status;
  status.Regular = S_ISREG(info.st_mode);
  status.Directory = S_ISDIR(info.st_mode);
  if (status.Regular) status.Size = static_cast<std::uint64_t>(info.st_size);
  status.Identity = {static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino)};
  return status;
}

}  // namespace

std::optional<FileStatus> StatusOfPath(const std::string& path) {
  struct stat info;
  // Any failure gives nullopt, not only a missing file: a folder on the way that may not be
  // searched does too.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StatusOf(info);
}

std::optional<FileStatus> StatusOfDescriptor(int descriptor) {
  struct stat info;
  if (::fstat(descriptor, &info) != 0) return std::nullopt;
  return StatusOf(info);
}

}  // namespace pelmora
