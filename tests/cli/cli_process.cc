/*
 * Runs pelmora-cli as a child process and watches it from the test. StartCli builds the arguments
 * and environment, forks, and resets in the child the state that would otherwise pass from the
 * test through exec. The pid it returns goes to WaitForTemporary while the child runs and to
 * WaitForCli, which reaps it. The remaining functions look at what the program leaves behind: the
 * names in a folder and the bytes in a descriptor.
 */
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
  // These pointers lead into argv_text's strings, so argv_text must neither grow nor be destroyed
  // before execve.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** variable = environ; *variable != nullptr; ++variable) env_text.push_back(*variable);
  std::string preload;
  if (start.RefuseUnnamedFiles) preload = PELMORA_REFUSE_UNNAMED_FILES_PATH;
  if (!start.InjectedFault.empty()) {
    preload += (preload.empty() ? "" : ":") + std::string(PELMORA_INJECT_FILE_FAULTS_PATH);
    env_text.push_back("PELMORA_INJECT_FAULT=" + start.InjectedFault);
  }
  for (const std::string& library : start.Preloads) {
    // Entries are joined with colons and no leading one: two libraries a.so and b.so give
    // "a.so:b.so".
    preload += (preload.empty() ? "" : ":") + library;
  }
  env_text.insert(env_text.end(), start.Environment.begin(), start.Environment.end());
  if (!preload.empty()) {
    // The sanitizers' runtime wants to come first; these small libraries may come before it.
    std::string sanitizer_options = "verify_asan_link_order=0";
    // An inherited ASAN_OPTIONS is taken out and merged, so the variable appears once:
    // "ASAN_OPTIONS=x=1" becomes "ASAN_OPTIONS=x=1:verify_asan_link_order=0". The 13 skips the
    // name and its equals sign.
    std::erase_if(env_text, [&sanitizer_options](const std::string& variable) {
      if (variable.rfind("ASAN_OPTIONS=", 0) != 0) return false;
      sanitizer_options = variable.substr(13) + ":" + sanitizer_options;
      return true;
    });
    env_text.push_back("ASAN_OPTIONS=" + sanitizer_options);
    env_text.push_back("LD_PRELOAD=" + preload);
  }
  // Built only once env_text is complete, since a later push_back could move the strings. Doing
  // this before the fork also keeps allocation out of the child.
  std::vector<char*> env;
  for (std::string& variable : env_text) env.push_back(variable.data());
  env.push_back(nullptr);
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
  // Ignored signals stay ignored across exec, so whatever the test process ignores is undone here.
  // The calls for SIGKILL and SIGSTOP fail harmlessly.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &action, nullptr);
  }
  // Must follow the loop above, which would set these signals back to default.
  action.sa_handler = SIG_IGN;
  for (const int signal_number : start.IgnoredSignals) ::sigaction(signal_number, &action, nullptr);
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (start.FileSizeLimit) {
    const rlimit limit{static_cast<rlim_t>(*start.FileSizeLimit),
                       static_cast<rlim_t>(*start.FileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The blocked-signal mask survives exec too; a signal blocked in the test would stay pending in
  // the program.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(argv[0], argv.data(), env.data());
  ::_exit(127);
}

int WaitForCli(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // Exit status 3 gives 3 and death by SIGTERM gives -15; a failed execve shows as 127.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

bool WaitForTemporary(pid_t pid, const std::filesystem::path& folder, const std::string& prefix,
                      std::chrono::seconds limit) {
  namespace fs = std::filesystem;
  // An unnamed file shows among the process's descriptors as "FOLDER/#INODE (deleted)".
  const std::string unnamed = fs::canonical(folder).string() + "/#";
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    }
    std::error_code gone;  // descriptors come and go while they are listed
    for (const auto& entry : fs::directory_iterator(descriptors, gone)) {
      if (fs::read_symlink(entry.path(), gone).string().rfind(unnamed, 0) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

bool MakesUnnamedFiles(const std::filesystem::path& folder) {
  // O_TMPFILE takes the directory itself as the path, and the file vanishes when its descriptor is
  // closed.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::vector<std::string> HiddenNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Subfolders are searched as well, and the full path is returned although only the last
    // component is tested.
    if (name.front() == '.') names.push_back(entry.path().string());
  }
  return names;
}

std::string ReadToEnd(int fd, std::chrono::seconds limit) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    pollfd wanted{fd, POLLIN, 0};
    // The wait starts afresh for each piece, so a steady writer may take longer than limit in
    // total.
    const int ready = ::poll(&wanted, 1, static_cast<int>(limit.count() * 1000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return bytes + "<timed out>";
    // Bytes still in the pipe set POLLIN along with POLLHUP, so they are read before this ends the
    // loop.
    if ((wanted.revents & POLLIN) == 0) return bytes;  // the writer has gone (POLLHUP)
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace pelmora::cli_test
