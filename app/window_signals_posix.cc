#include "app/window_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "conversion/files/temporary_files.h"

namespace pelmora {
namespace {

constexpr int kEndings[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The handler only passes the signal's number on to the thread below: removing files needs
// locks, which a handler may not take. A pipe, not a mask: the window's threads and whatever
// it starts keep the signals as they are.
int signal_pipe[2] = {-1, -1};

void PassOn(int signal_number) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal_number);
  while (::write(signal_pipe[1], &number, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

// Removes the named temporaries, then ends the program by the signal's own default action, so
// that whoever sent it sees the program ended by it, as before.
[[noreturn]] void EndBy(int signal_number) {
  RemoveTemporaryFilesForExit();
  ::signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

}  // namespace

void RemoveTemporariesWhenEnded() {
  // A write past `ulimit -f` fails with EFBIG and the window says why.
  ::signal(SIGXFSZ, SIG_IGN);
  // Qt ends the program with exit() when its display goes away.
  std::atexit([] { RemoveTemporaryFilesForExit(); });
  // The handler's end never waits: a signal more than the pipe holds is one already passed on.
  if (::pipe2(signal_pipe, O_CLOEXEC) != 0) return;
  ::fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
  std::thread([] {
    unsigned char number = 0;
    ssize_t got;
    while ((got = ::read(signal_pipe[0], &number, 1)) < 0 && errno == EINTR) {
    }
    if (got == 1) EndBy(number);
  }).detach();
  for (const int signal_number : kEndings) {
    struct sigaction current;
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action = {};
    action.sa_handler = PassOn;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace pelmora
