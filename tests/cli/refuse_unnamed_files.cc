// Preloaded into pelmora-cli by the tests (LD_PRELOAD) to stand for a file system that cannot
// make unnamed files: every open with O_TMPFILE fails with EOPNOTSUPP, as it does there; every
// other open goes on to the C library.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool AsksForUnnamedFile(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// The mode argument, which is there only when a file may be created.
mode_t ModeArgument(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || AsksForUnnamedFile(flags) ? va_arg(args, mode_t) : 0;
}

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (AsksForUnnamedFile(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static const Open real = Next<Open>("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (AsksForUnnamedFile(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static const Open real = Next<Open>("open64");
  return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (AsksForUnnamedFile(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static const OpenAt real = Next<OpenAt>("openat");
  return real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  if (AsksForUnnamedFile(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static const OpenAt real = Next<OpenAt>("openat64");
  return real(folder, path, flags, mode);
}

}  // extern "C"
