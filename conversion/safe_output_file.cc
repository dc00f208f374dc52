#include "conversion/safe_output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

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

// Writes through a symbolic link to the file it names, as saving "in place" is expected to.
std::string ResolveTarget(const std::string& path) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

unsigned NewFileMode() { return 0666u & ~ProcessUmask(); }

SafeOutputFile::SafeOutputFile(const std::string& target_path)
    : target_path_(ResolveTarget(target_path)) {
  // A file that may not be written is not replaced either, read-only as its owner made it.
  if (::access(target_path_.c_str(), F_OK) == 0 && ::access(target_path_.c_str(), W_OK) != 0) {
    Fail(errno);
    return;
  }
  const std::size_t slash = target_path_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : target_path_.substr(0, slash);
  std::string base =
      slash == std::string::npos ? target_path_ : target_path_.substr(slash + 1);
  // A long name must not make the temporary's name too long for the file system.
  if (base.size() > 100) base.resize(100);
  std::string pattern = folder + "/." + base + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    Fail(errno);
    return;
  }
  temporary_path_ = pattern;

  // The replacement keeps the mode of the file it replaces, or gets that of a new file.
  struct stat existing;
  const bool replaces = ::stat(target_path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = replaces ? (existing.st_mode & 07777) : static_cast<mode_t>(NewFileMode());
  if (::fchmod(fd_, mode) != 0) Fail(errno);
}

SafeOutputFile::~SafeOutputFile() {
  if (!committed_) Discard();
}

void SafeOutputFile::Fail(int error_number) {
  if (error_ == 0) error_ = error_number != 0 ? error_number : EIO;
}

void SafeOutputFile::Write(std::string_view bytes) {
  if (Failed() || fd_ < 0) return;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool SafeOutputFile::Commit() {
  if (committed_) return true;
  if (fd_ >= 0) {
    if (::close(fd_) != 0) Fail(errno);
    fd_ = -1;
  }
  if (!Failed() && ::rename(temporary_path_.c_str(), target_path_.c_str()) != 0) Fail(errno);
  if (Failed()) {
    Discard();
    return false;
  }
  committed_ = true;
  temporary_path_.clear();
  return true;
}

void SafeOutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_path_.empty()) {
    ::unlink(temporary_path_.c_str());
    temporary_path_.clear();
  }
}

}  // namespace pelmora
