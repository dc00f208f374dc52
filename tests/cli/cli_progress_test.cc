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

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

extern char** environ;

namespace pelmora::cli_test {
namespace {

using namespace std::chrono_literals;

// So long may a step that a working program takes at once last on a very busy machine before
// the test fails instead of hanging.
constexpr auto kPatience = 60s;

// pelmora-cli converting a named pipe with standard error on a terminal, held half way through
// its input (more than a pipe holds) until the test lets it finish.
struct SlowRun {
  pid_t Pid = -1;
  int Writer = -1;
  int Terminal = -1;  // the terminal's other end
  std::string Cloud;
  std::string Shown;  // what the terminal received so far
};

class CliProgressTest : public CliTest {
 protected:
  // Starts pelmora-cli with `options` on a named pipe, its TERM `term` (unset when empty), and
  // feeds it half its cloud.
  SlowRun Start(const std::vector<std::string>& options, const std::string& name,
                const std::string& term = "xterm") {
    SlowRun run;
    const std::filesystem::path pipe = Path(name + ".ply");
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The pipe has a writer before the program opens it, so the program never finds it without
    // one (Linux opens a FIFO for reading and writing at once without waiting).
    run.Writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(run.Writer, 0);
    int slave = -1;
    EXPECT_EQ(openpty(&run.Terminal, &slave, nullptr, nullptr, nullptr), 0);

    std::vector<std::string> argv_text{PELMORA_CLI_PATH};
    argv_text.insert(argv_text.end(), options.begin(), options.end());
    argv_text.insert(argv_text.end(), {"-o", Path(name + ".dxf").string(), pipe.string()});
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, run.Terminal);
    posix_spawn_file_actions_addclose(&actions, run.Writer);
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string_view(*e).rfind("TERM=", 0) != 0) env_text.emplace_back(*e);
    }
    if (!term.empty()) env_text.push_back("TERM=" + term);
    std::vector<char*> envp;
    for (std::string& variable : env_text) envp.push_back(variable.data());
    envp.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&run.Pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(slave);

    run.Cloud = MakeCloud(20000, 31, false, LineBreaks::kLf);
    EXPECT_TRUE(Feed(run, 0, run.Cloud.size() / 2)) << run.Shown;
    return run;
  }

  // Writes bytes [from, to) of the cloud into the pipe as the program reads them; false if it
  // ends first or takes more than kPatience.
  static bool Feed(SlowRun& run, std::size_t from, std::size_t to) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (from < to) {
      const ssize_t got = write(run.Writer, run.Cloud.data() + from, to - from);
      if (got > 0) {
        from += static_cast<std::size_t>(got);
        continue;
      }
      if (got < 0 && errno != EAGAIN) return false;
      siginfo_t ended{};
      if (waitid(P_PID, static_cast<id_t>(run.Pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          ended.si_pid != 0 || std::chrono::steady_clock::now() >= until) {
        return false;
      }
      pollfd p{run.Writer, POLLOUT, 0};
      poll(&p, 1, 10);
      Drain(run, 0);
    }
    return true;
  }

  // Waits until the terminal shows the progress line; false after kPatience.
  static bool WaitForProgress(SlowRun& run) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (run.Shown.find("% read") == std::string::npos) {
      if (std::chrono::steady_clock::now() >= until) return false;
      Drain(run, 100);
    }
    return true;
  }

  // Feeds the rest of the cloud, waits for the program; its exit status.
  static int Finish(SlowRun& run) {
    EXPECT_TRUE(Feed(run, run.Cloud.size() / 2, run.Cloud.size())) << run.Shown;
    close(run.Writer);
    int status = 0;
    while (waitpid(run.Pid, &status, WNOHANG) == 0) Drain(run, 50);
    Drain(run, 0);
    close(run.Terminal);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static void Drain(SlowRun& run, int wait_ms) {
    pollfd p{run.Terminal, POLLIN, 0};
    while (poll(&p, 1, wait_ms) > 0 && (p.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t got = read(run.Terminal, buffer, sizeof buffer);
      if (got <= 0) return;
      run.Shown.append(buffer, static_cast<std::size_t>(got));
      wait_ms = 0;
    }
  }
};

TEST_F(CliProgressTest, ALongConversionShowsProgressOnATerminalAndErasesIt) {
  for (const char* term : {"xterm", ""}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    SlowRun run = Start({}, std::string("slow") + term, term);
    EXPECT_TRUE(WaitForProgress(run)) << run.Shown;
    EXPECT_EQ(Finish(run), 0);
    const std::string erase = "\r\x1b[K";
    ASSERT_GE(run.Shown.size(), erase.size());
    EXPECT_EQ(run.Shown.substr(run.Shown.size() - erase.size()), erase) << run.Shown;
  }
}

// A terminal that takes no escapes (TERM=dumb) gets none: the line is redrawn after a carriage
// return, and blanked with blanks.
TEST_F(CliProgressTest, ADumbTerminalGetsNoEscapes) {
  SlowRun run = Start({}, "dumb", "dumb");
  EXPECT_TRUE(WaitForProgress(run)) << run.Shown;
  EXPECT_EQ(Finish(run), 0);
  EXPECT_EQ(run.Shown.find('\x1b'), std::string::npos) << run.Shown;
  const std::size_t last_line = run.Shown.rfind("\rpelmora-cli: ");
  ASSERT_NE(last_line, std::string::npos) << run.Shown;
  const std::size_t shown = run.Shown.find('\r', last_line + 1) - last_line;
  EXPECT_EQ(run.Shown.substr(run.Shown.size() - shown - 1),
            "\r" + std::string(shown - 1, ' ') + "\r")
      << run.Shown;
}

// The quiet run is held part way through its input from before a second run starts until that
// one shows its progress: long enough, however fast the machine, for progress to show
// had it not been quiet.
TEST_F(CliProgressTest, QuietShowsNothing) {
  SlowRun quiet = Start({"--quiet"}, "quiet");
  SlowRun shown = Start({}, "shown");
  EXPECT_TRUE(WaitForProgress(shown)) << shown.Shown;
  EXPECT_EQ(Finish(shown), 0);
  EXPECT_EQ(Finish(quiet), 0);
  EXPECT_EQ(quiet.Shown, "");
}

}  // namespace
}  // namespace pelmora::cli_test
