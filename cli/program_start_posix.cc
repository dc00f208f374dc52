#include "cli/program_start.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>

namespace pelmora::cli {
namespace {

bool sigpipe_ignored_at_start = false;

}  // namespace

void PrepareProcess() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDONLY);
  }
  // The system's error texts (a file that cannot be opened) in the user's language. Numbers
  // keep the "C" rules: the engine takes its separator as an argument.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // A reader that closes our standard output (| head -1) must not kill a conversion half way;
  // the remaining inputs are still converted.
  sigpipe_ignored_at_start = std::signal(SIGPIPE, SIG_IGN) == SIG_IGN;
  // Under a file size limit (ulimit -f) a write past it must fail with EFBIG and its reason,
  // the temporary removed, instead of ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool BrokenPipeIsQuiet() { return !sigpipe_ignored_at_start; }

void EndAsClosedPipe(int exit_status) {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &pipe_signal, nullptr);
  std::raise(SIGPIPE);
  std::_Exit(exit_status);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace pelmora::cli
