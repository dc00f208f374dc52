// Ctrl+C, SIGTERM or SIGHUP part way through a conversion: the temporary goes, the old drawing
// stays byte for byte, one line names the input that was not converted, and the exit status
// is 128 plus the signal's number. SIGQUIT ends it by the signal, the temporary gone too. And
// SIGKILL at any moment leaves the old drawing or the whole new one, and no temporary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "conversion/messages/errors.h"
#include "conversion/messages/user_texts.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

namespace fs = std::filesystem;
using std::chrono_literals::operator""s;

class CliInterruptionTest : public CliTest {};

// Feeds the first part of a large cloud into a FIFO until `done`, so that the conversion is
// certain to be waiting for more when it is signalled. The FIFO is opened for reading and
// writing here, before the program starts: it never sees a FIFO without a writer, and the
// feeder never blocks on a reader that has gone.
std::future<void> FeedPartOfACloud(int fifo_fd, const std::atomic<bool>& done) {
  return std::async(std::launch::async, [fifo_fd, &done] {
    static const std::string cloud = MakeCloud(200000, 7, false, LineBreaks::kLf);
    // Three and a half blocks' worth: the header is read, the temporary made, and reading
    // goes on until it waits for the rest of the fourth block.
    std::string_view part(cloud.data(), std::min<std::size_t>(cloud.size(), 3'500'000));
    while (!part.empty() && !done) {
      pollfd ready{fifo_fd, POLLOUT, 0};
      if (::poll(&ready, 1, 50) != 1) continue;
      const ssize_t written = ::write(fifo_fd, part.data(), part.size());
      if (written > 0) part.remove_prefix(static_cast<std::size_t>(written));
    }
  });
}

TEST_F(CliInterruptionTest, ASignalPartWayLeavesTheOldDrawingAndNamesTheInput) {
  const std::string kOldDrawing = "  0\r\nSECTION\r\n  0\r\nEOF\r\n";
  const struct {
    const char* what;
    std::vector<int> ignored_from_start;
    std::vector<int> sent;
    int exit_status;  // minus the signal's number when it ends the program itself
    bool names_input;
  } cases[] = {
      {"Ctrl+C", {}, {SIGINT}, 130, true},
      {"SIGTERM", {}, {SIGTERM}, 143, true},
      {"SIGHUP", {}, {SIGHUP}, 129, true},
      {"SIGHUP under nohup, then SIGTERM", {SIGHUP}, {SIGHUP, SIGTERM}, 143, true},
      {"SIGQUIT", {}, {SIGQUIT}, -SIGQUIT, false},
  };
  for (const bool refuse_unnamed : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(refuse_unnamed ? "named temporaries" : "unnamed temporaries where possible");
      const fs::path cloud = Path("cloud.ply");
      const fs::path drawing = Path("cloud.dxf");
      fs::remove(cloud);
      ASSERT_EQ(::mkfifo(cloud.c_str(), 0600), 0);
      WriteBytes(drawing, kOldDrawing);

      char out_name[] = "/tmp/pelmora-cli-out-XXXXXX";
      char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
      const int out = ::mkstemp(out_name);
      const int err = ::mkstemp(err_name);
      const int fifo_fd = ::open(cloud.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(fifo_fd, 0);
      std::atomic<bool> done{false};
      std::future<void> feeder = FeedPartOfACloud(fifo_fd, done);
      CliStart start;
      // A pipe has no name of its own for its drawing: -o names it.
      start.Args = {"-j", "1", "-o", drawing.string(), cloud.string()};
      start.Out = out;
      start.Err = err;
      start.IgnoredSignals = c.ignored_from_start;
      start.RefuseUnnamedFiles = refuse_unnamed;
      const pid_t pid = StartCli(start);

      const bool temporary_made = WaitForTemporary(pid, dir_, ".cloud.dxf.", 120s);
      EXPECT_TRUE(temporary_made);
      for (const int signal_number : c.sent) ::kill(pid, signal_number);
      if (!temporary_made) ::kill(pid, SIGKILL);
      EXPECT_EQ(WaitForCli(pid), c.exit_status);
      done = true;
      feeder.get();
      ::close(fifo_fd);
      ::close(out);
      ::close(err);

      EXPECT_EQ(ReadBytes(out_name), "");
      EXPECT_EQ(ReadBytes(err_name), c.names_input ? ResultLine(cloud, texts::kInterrupted) : "");
      EXPECT_TRUE(SameBytes(ReadBytes(drawing), kOldDrawing));
      EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
      ::unlink(out_name);
      ::unlink(err_name);
    }
  }
}

// SIGKILL cannot be caught: at whatever moment it comes, the target must hold the old drawing
// or the whole new one, never a part, and no temporary may be left beside it (with unnamed
// temporaries; a named one is what a kill leaves, and only that). The kills fall at random
// moments over the run's length, for a few seconds.
TEST_F(CliInterruptionTest, AKillAtAnyMomentLeavesTheOldDrawingOrTheNewOne) {
  const std::string kOldDrawing = "old drawing";
  const fs::path cloud = Path("cloud.ply");
  const fs::path drawing = Path("cloud.dxf");
  WriteBytes(cloud, MakeCloud(100000, 5, false, LineBreaks::kLf));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunCli({"-o", Path("new.dxf").string(), cloud.string()}).ExitStatus, 0);
  const auto run_length = std::chrono::steady_clock::now() - started;
  const std::string new_drawing = ReadBytes(Path("new.dxf"));
  const std::vector<std::string> kept = {"cloud.dxf", "cloud.ply", "new.dxf"};

  std::mt19937 random(16);
  for (const bool refuse_unnamed : {false, true}) {
    SCOPED_TRACE(refuse_unnamed ? "named temporaries" : "unnamed temporaries where possible");
    const bool unnamed = !refuse_unnamed && MakesUnnamedFiles(dir_);
    int old_kept = 0;
    int new_whole = 0;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline || old_kept + new_whole < 6) {
      WriteBytes(drawing, kOldDrawing);
      CliStart start;
      start.Args = {cloud.string()};
      start.RefuseUnnamedFiles = refuse_unnamed;
      const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
          run_length * std::uniform_real_distribution<double>(0.0, 1.2)(random));
      const pid_t pid = StartCli(start);
      std::this_thread::sleep_for(delay);
      ::kill(pid, SIGKILL);
      const int status = WaitForCli(pid);
      ASSERT_TRUE(status == -SIGKILL || status == 0) << status;

      const std::string bytes = ReadBytes(drawing);
      if (bytes == kOldDrawing) {
        ++old_kept;
      } else {
        ASSERT_TRUE(SameBytes(bytes, new_drawing)) << "killed after " << delay.count() << " us";
        ++new_whole;
      }
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".cloud.dxf.", 0) == 0 && !unnamed) {
          fs::remove(entry.path());  // a named temporary: what a kill leaves there
        } else {
          names.push_back(name);
        }
      }
      std::sort(names.begin(), names.end());
      ASSERT_EQ(names, kept) << "killed after " << delay.count() << " us";
    }
    RecordProperty(refuse_unnamed ? "named_old_kept" : "unnamed_old_kept", old_kept);
    RecordProperty(refuse_unnamed ? "named_new_whole" : "unnamed_new_whole", new_whole);
  }
}

}  // namespace
}  // namespace pelmora::cli_test
