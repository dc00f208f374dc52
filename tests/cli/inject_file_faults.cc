// Preloaded into pelmora-cli by the tests (LD_PRELOAD) to make one file call fail, as a full
// disk, a lost device, a used-up quota or a file system turned read-only would:
// PELMORA_INJECT_FAULT="CALL N ERRNO" fails the Nth call of CALL (write, fdatasync, fsync,
// linkat, rename, open, fchmod) with that errno; every other call goes on to the C library.
// Writes to standard output and error are never counted: the result lines must get through.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Fault {
  char call[32] = {};
  long nth = 0;
  int error = 0;
};

const Fault& TheFault() {
  static const Fault fault = [] {
    Fault f;
    const char* spec = std::getenv("PELMORA_INJECT_FAULT");
    if (spec == nullptr || std::sscanf(spec, "%31s %ld %d", f.call, &f.nth, &f.error) != 3) {
      f.nth = 0;
    }
    return f;
  }();
  return fault;
}

// Whether this call of `call` is the one to fail; sets errno then.
bool Fails(const char* call) {
  static std::atomic<long> counts[8];
  static const char* const kCalls[] = {"write",  "fdatasync", "fsync", "linkat",
                                       "rename", "open",      "fchmod"};
  const Fault& fault = TheFault();
  if (fault.nth == 0 || std::strcmp(fault.call, call) != 0) return false;
  for (std::size_t i = 0; i < std::size(kCalls); ++i) {
    if (std::strcmp(kCalls[i], call) == 0 && counts[i].fetch_add(1) + 1 == fault.nth) {
      errno = fault.error;
      return true;
    }
  }
  return false;
}

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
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
  if (fd > STDERR_FILENO && Fails("write")) return -1;
  return real(fd, buffer, size);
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
