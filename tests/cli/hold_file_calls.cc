// Preloaded into a program by the tests (LD_PRELOAD) to hold it inside a save at a known point:
// PELMORA_HOLD_CALL="CALL N before|after" stops the Nth call of CALL (linkat, rename, fsync,
// fdatasync, write) just before or just after it is made, tells the test by writing a byte into
// the FIFO PELMORA_HOLD_TOLD, and goes on once a byte comes from the FIFO PELMORA_HOLD_GO. The
// test holds both FIFOs open from before the program starts, so that neither open waits.
// `write` counts only writes past standard error, those of a drawing.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Hold {
  char call[32] = {};
  long nth = 0;
  bool after = false;
};

const Hold& TheHold() {
  static const Hold hold = [] {
    Hold h;
    char when[16] = {};
    const char* spec = std::getenv("PELMORA_HOLD_CALL");
    if (spec == nullptr || std::sscanf(spec, "%31s %ld %15s", h.call, &h.nth, when) != 3) {
      h.nth = 0;
    }
    h.after = std::strcmp(when, "after") == 0;
    return h;
  }();
  return hold;
}

// Counts a call of `call`: whether it is the one to hold.
bool IsTheOne(const char* call) {
  static std::atomic<long> counts[5];
  static const char* const kCalls[] = {"linkat", "rename", "fsync", "fdatasync", "write"};
  const Hold& hold = TheHold();
  if (hold.nth == 0 || std::strcmp(hold.call, call) != 0) return false;
  for (std::size_t i = 0; i < std::size(kCalls); ++i) {
    if (std::strcmp(kCalls[i], call) == 0) return counts[i].fetch_add(1) + 1 == hold.nth;
  }
  return false;
}

void Wait() {
  const int saved = errno;
  const char* told = std::getenv("PELMORA_HOLD_TOLD");
  const char* go = std::getenv("PELMORA_HOLD_GO");
  if (told != nullptr && go != nullptr) {
    const int told_fd = ::open(told, O_WRONLY | O_CLOEXEC);
    const int go_fd = ::open(go, O_RDONLY | O_CLOEXEC);
    static const auto real_write =
        reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
    char byte = 'h';
    while (real_write(told_fd, &byte, 1) < 0 && errno == EINTR) {
    }
    while (::read(go_fd, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(told_fd);
    ::close(go_fd);
  }
  errno = saved;
}

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Makes `call` through `real`, held before or after it as asked.
template <class Real>
auto Around(const char* call, Real real) {
  const bool the_one = IsTheOne(call);
  if (the_one && !TheHold().after) Wait();
  const auto result = real();
  if (the_one && TheHold().after) Wait();
  return result;
}

}  // namespace

extern "C" {

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return Around("linkat", [&] { return real(from_folder, from, to_folder, to, flags); });
}

int rename(const char* from, const char* to) {
  static const auto real = Next<int (*)(const char*, const char*)>("rename");
  return Around("rename", [&] { return real(from, to); });
}

int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  return Around("fsync", [&] { return real(fd); });
}

int fdatasync(int fd) {
  static const auto real = Next<int (*)(int)>("fdatasync");
  return Around("fdatasync", [&] { return real(fd); });
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd <= STDERR_FILENO) return real(fd, buffer, size);
  return Around("write", [&] { return real(fd, buffer, size); });
}

}  // extern "C"
