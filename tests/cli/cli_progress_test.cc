// Progress on standard error: drawn in place on a terminal during a long conversion, erased
// afterwards, and never drawn with --quiet (or off a terminal, which every other test checks).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

extern char** environ;

namespace pelmora::cli_test {
namespace {

class CliProgressTest : public CliTest {
 protected:
  // Runs pelmora-cli on a named pipe with standard error on a terminal, feeding the pipe slowly
  // so that the conversion lasts about two seconds. Returns what the terminal received.
  std::string RunSlowlyOnATerminal(const std::vector<std::string>& options, int& exit_status) {
    const std::filesystem::path pipe = Path("slow.ply");
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    int master = -1;
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);

    std::vector<std::string> argv_text{PELMORA_CLI_PATH};
    argv_text.insert(argv_text.end(), options.begin(), options.end());
    argv_text.insert(argv_text.end(), {"-o", Path("slow.dxf").string(), pipe.string()});
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    pid_t pid;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(slave);

    const int writer = open(pipe.c_str(), O_WRONLY);  // waits for the program to open it
    const std::string cloud = MakeCloud(20000, 31, false, LineBreaks::kLf);
    const std::size_t half = cloud.size() / 2;
    EXPECT_EQ(write(writer, cloud.data(), half), static_cast<ssize_t>(half));
    std::string terminal;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) Drain(master, terminal, 100);
    EXPECT_EQ(write(writer, cloud.data() + half, cloud.size() - half),
              static_cast<ssize_t>(cloud.size() - half));
    close(writer);

    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) Drain(master, terminal, 50);
    Drain(master, terminal, 0);
    close(master);
    exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return terminal;
  }

  static void Drain(int fd, std::string& into, int wait_ms) {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, wait_ms) > 0 && (p.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) return;
      into.append(buffer, static_cast<std::size_t>(got));
      wait_ms = 0;
    }
  }
};

TEST_F(CliProgressTest, ALongConversionShowsProgressOnATerminalAndErasesIt) {
  int exit_status = -1;
  const std::string terminal = RunSlowlyOnATerminal({}, exit_status);
  EXPECT_EQ(exit_status, 0);
  EXPECT_NE(terminal.find("% read"), std::string::npos) << terminal;
  const std::string erase = "\r\x1b[K";
  ASSERT_GE(terminal.size(), erase.size());
  EXPECT_EQ(terminal.substr(terminal.size() - erase.size()), erase) << terminal;
}

TEST_F(CliProgressTest, QuietShowsNothing) {
  int exit_status = -1;
  EXPECT_EQ(RunSlowlyOnATerminal({"--quiet"}, exit_status), "");
  EXPECT_EQ(exit_status, 0);
}

}  // namespace
}  // namespace pelmora::cli_test
