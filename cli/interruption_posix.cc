#include "cli/interruption.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include "cli/interrupted_inputs.h"
#include "conversion/files/temporary_files.h"

namespace pelmora::cli {
namespace {

// SIGQUIT too: it ends the program as it always did, with a core dump, but only once the
// temporaries are gone.
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Ends the program by the signal itself, as when nothing waited for it (SIGQUIT's core dump).
[[noreturn]] void EndByDefaultAction(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  ::raise(signal_number);  // held in this thread until the mask lets it through
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
  ::_exit(128 + signal_number);
}

// Runs on the waiting thread, an ordinary thread: it may lock and allocate. The other threads
// go on until _exit, but none creates, renames or prints about an input any more: the locks
// taken here are never given back. The temporaries' lock comes first: a commit under way ends
// its rename before it, and the report then knows its target was replaced.
[[noreturn]] void EndOnSignal(int signal_number) {
  RemoveTemporaryFilesForExit();
  if (signal_number == SIGQUIT) EndByDefaultAction(signal_number);
  const InterruptionReport report = TakeInterruptionReport();
  for (const InterruptionReport::Line& line : report.Lines) {
    WriteAll(line.ToStandardOutput ? STDOUT_FILENO : STDERR_FILENO, line.Text);
  }
  ::_exit(ExitStatusOf(report, 128 + signal_number));
}

sigset_t& HeldSignals() {
  static sigset_t signals;
  return signals;
}

}  // namespace

void HoldInterruptions() {
  sigset_t& signals = HeldSignals();
  sigemptyset(&signals);
  for (const int signal_number : kInterruptions) {
    struct sigaction current;
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue;
    }
    sigaddset(&signals, signal_number);
  }
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void WatchForInterruption() {
  const sigset_t signals = HeldSignals();
  bool any = false;
  for (const int signal_number : kInterruptions) any = any || sigismember(&signals, signal_number);
  if (!any) return;
  SetReportErasesTerminalLine(::isatty(STDERR_FILENO) == 1);
  std::thread([signals] {
    int signal_number = 0;
    while (::sigwait(&signals, &signal_number) != 0) {
    }
    EndOnSignal(signal_number);
  }).detach();
}

}  // namespace pelmora::cli
