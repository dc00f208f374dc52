#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace pelmora::cli_test {

pid_t StartCli(const CliStart& start) {
  std::vector<std::string> argv_text{PELMORA_CLI_PATH};
  argv_text.insert(argv_text.end(), start.Args.begin(), start.Args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  const pid_t pid = ::fork();
  if (pid != 0) {
    ::close(null_fd);
    return pid;
  }
  // The child: only async-signal-safe calls until exec.
  ::dup2(null_fd, STDIN_FILENO);
  ::dup2(start.Out >= 0 ? start.Out : null_fd, STDOUT_FILENO);
  ::dup2(start.Err >= 0 ? start.Err : null_fd, STDERR_FILENO);
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &action, nullptr);
  }
  action.sa_handler = SIG_IGN;
  for (const int signal_number : start.IgnoredSignals) ::sigaction(signal_number, &action, nullptr);
  if (start.FileSizeLimit) {
    ::sigaction(SIGXFSZ, &action, nullptr);  // the write fails instead of ending the program
    const rlimit limit{static_cast<rlim_t>(*start.FileSizeLimit),
                       static_cast<rlim_t>(*start.FileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(argv[0], argv.data(), environ);
  ::_exit(127);
}

int WaitForCli(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForFileStartingWith(const std::filesystem::path& folder, const std::string& prefix,
                             std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

std::vector<std::string> HiddenNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') names.push_back(entry.path().string());
  }
  return names;
}

std::string ReadToEnd(int fd, std::chrono::seconds limit) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    pollfd wanted{fd, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(limit.count() * 1000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return bytes + "<timed out>";
    if ((wanted.revents & POLLIN) == 0) return bytes;  // the writer has gone (POLLHUP)
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace pelmora::cli_test
