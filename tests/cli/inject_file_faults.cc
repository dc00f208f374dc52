// Preloaded into pelmora-cli by the tests (LD_PRELOAD) to make one file call fail, as a full
// disk, a lost device, a used-up quota or a file system turned read-only would:
// PELMORA_INJECT_FAULT="CALL N ERRNO" fails the Nth call of CALL (write, fdatasync, fsync,
// linkat, rename, open, fchmod, read, lseek, fstat) with that errno; every other call goes on to
// the C library. "written N ERRNO" fails every write once N bytes have been written, as a disk
// that has filled up does. A fourth word, a path, counts only the calls on that file (an input's
// read, lseek or fstat, among those of the C library's own files).
// Writes to standard output and error are never counted: the result lines must get through.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int RealFstat(int fd, struct stat* info) {
  static const auto real = Next<int (*)(int, struct stat*)>("fstat");
  return real(fd, info);
}

struct Fault {
  char call[32] = {};
  long nth = 0;
  int error = 0;
  // The one file whose calls count, when a path was given.
  bool only_one_file = false;
  dev_t device = 0;
  ino_t inode = 0;
};

const Fault& TheFault() {
  static const Fault fault = [] {
    Fault f;
    char path[4096] = {};
    const char* spec = std::getenv("PELMORA_INJECT_FAULT");
    const int words = spec == nullptr ? 0
                                      : std::sscanf(spec, "%31s %ld %d %4095s", f.call, &f.nth,
                                                    &f.error, path);
    if (words < 3) f.nth = 0;
    struct stat info;
    if (words == 4) {
      f.only_one_file = true;
      if (::stat(path, &info) == 0) {
        f.device = info.st_dev;
        f.inode = info.st_ino;
      }
    }
    return f;
  }();
  return fault;
}

// Whether the call on `fd` counts: every call, or only those on the file the fault names.
bool OnTheFile(const Fault& fault, int fd) {
  if (!fault.only_one_file) return true;
  struct stat info;
  return fd >= 0 && RealFstat(fd, &info) == 0 && info.st_dev == fault.device &&
         info.st_ino == fault.inode;
}

// Whether this call of `call` is the one to fail; sets errno then.
bool Fails(const char* call, int fd = -1) {
  static std::atomic<long> counts[10];
  static const char* const kCalls[] = {"write", "fdatasync", "fsync", "linkat", "rename",
                                       "open",  "fchmod",    "read",  "lseek",  "fstat"};
  const Fault& fault = TheFault();
  if (fault.nth == 0 || std::strcmp(fault.call, call) != 0) return false;
  if (fd >= 0 && !OnTheFile(fault, fd)) return false;
  for (std::size_t i = 0; i < std::size(kCalls); ++i) {
    if (std::strcmp(kCalls[i], call) == 0 && counts[i].fetch_add(1) + 1 == fault.nth) {
      errno = fault.error;
      return true;
    }
  }
  return false;
}

// Whether a write of `size` bytes runs past the room left on a disk that fills up after the
// fault's N bytes; sets errno then. What fits is written, as the system does.
bool OutOfRoom(std::size_t& size) {
  static std::atomic<long> written{0};
  const Fault& fault = TheFault();
  if (fault.nth == 0 || std::strcmp(fault.call, "written") != 0) return false;
  const long before = written.fetch_add(static_cast<long>(size));
  if (before >= fault.nth) {
    written.fetch_sub(static_cast<long>(size));
    errno = fault.error;
    return true;
  }
  if (before + static_cast<long>(size) > fault.nth) {
    written.fetch_sub(before + static_cast<long>(size) - fault.nth);
    size = static_cast<std::size_t>(fault.nth - before);
  }
  return false;
}

// The mode argument, which is there only when a file may be created.
mode_t ModeArgument(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

// An open that makes or truncates a file: what writing a drawing opens.
bool OpensForWriting(int flags) { return (flags & (O_WRONLY | O_RDWR)) != 0; }

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t size) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd > STDERR_FILENO && (Fails("write") || OutOfRoom(size))) return -1;
  return real(fd, buffer, size);
}

ssize_t read(int fd, void* buffer, size_t size) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  return Fails("read", fd) ? -1 : real(fd, buffer, size);
}

off_t lseek(int fd, off_t offset, int whence) {
  static const auto real = Next<off_t (*)(int, off_t, int)>("lseek");
  return Fails("lseek", fd) ? -1 : real(fd, offset, whence);
}

off64_t lseek64(int fd, off64_t offset, int whence) {
  static const auto real = Next<off64_t (*)(int, off64_t, int)>("lseek64");
  return Fails("lseek", fd) ? -1 : real(fd, offset, whence);
}

int fstat(int fd, struct stat* info) {
  return Fails("fstat", fd) ? -1 : RealFstat(fd, info);
}

int fstat64(int fd, struct stat64* info) {
  static const auto real = Next<int (*)(int, struct stat64*)>("fstat64");
  return Fails("fstat", fd) ? -1 : real(fd, info);
}

int fdatasync(int fd) {
  static const auto real = Next<int (*)(int)>("fdatasync");
  return Fails("fdatasync") ? -1 : real(fd);
}

int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  return Fails("fsync") ? -1 : real(fd);
}

int fchmod(int fd, mode_t mode) {
  static const auto real = Next<int (*)(int, mode_t)>("fchmod");
  return Fails("fchmod") ? -1 : real(fd, mode);
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return Fails("linkat") ? -1 : real(from_folder, from, to_folder, to, flags);
}

int rename(const char* from, const char* to) {
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  return Fails("rename") ? -1 : real(from, to);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  static const auto real = Next<int (*)(const char*, int, ...)>("open");
  if (OpensForWriting(flags) && Fails("open")) return -1;
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  static const auto real = Next<int (*)(const char*, int, ...)>("open64");
  if (OpensForWriting(flags) && Fails("open")) return -1;
  return real(path, flags, mode);
}

}  // extern "C"
