// Ctrl+C, SIGTERM or SIGHUP part way through a conversion: the temporary goes, the old drawing
// stays byte for byte, one line names the input that was not converted, and the exit status
// is 128 plus the signal's number. SIGQUIT ends it by the signal, the temporary gone too. A
// signal during the commit tells what the target holds; one at the start names the input. And
// SIGKILL at any moment leaves the old drawing or the whole new one, and no temporary but the
// whole copy a kill inside the naming step leaves. A write past ulimit -f says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/held_file_call.h"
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
      EXPECT_EQ(ReadBytes(err_name), c.names_input ? FailureLine(cloud, texts::kInterrupted) : "");
      EXPECT_TRUE(SameBytes(ReadBytes(drawing), kOldDrawing));
      EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
      ::unlink(out_name);
      ::unlink(err_name);
    }
  }
}

// The hidden names in `folder` that a save of "cloud.dxf" makes: its temporaries.
std::vector<fs::path> TemporariesOfCloud(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(".cloud.dxf.", 0) == 0) found.push_back(entry);
  }
  return found;
}

// SIGKILL cannot be caught: at whatever moment it comes, the target must hold the old drawing
// or the whole new one, never a part. With unnamed temporaries nothing else is left, but for
// one case that Linux cannot close (no call puts a nameless file over a name): killed inside
// the naming step, between the link to a hidden name and the rename over the target, the
// hidden name holds the whole new drawing and the target the old one. A named temporary is what
// a kill leaves there, and only that. The kills fall at random moments over the run's length,
// for a few seconds; what each left is counted.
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
    int kills = 0;
    int old_kept = 0;
    int new_whole = 0;
    int inside_naming = 0;  // a whole copy of the new drawing left under the hidden name
    int leftovers = 0;      // temporaries left, named ones or those copies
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
      kills += status == -SIGKILL;

      const std::string bytes = ReadBytes(drawing);
      if (bytes == kOldDrawing) {
        ++old_kept;
      } else {
        ASSERT_TRUE(SameBytes(bytes, new_drawing)) << "killed after " << delay.count() << " us";
        ++new_whole;
      }
      const std::vector<fs::path> temporaries = TemporariesOfCloud(dir_);
      leftovers += static_cast<int>(temporaries.size());
      if (unnamed && !temporaries.empty()) {
        ASSERT_EQ(temporaries.size(), 1u) << "killed after " << delay.count() << " us";
        EXPECT_EQ(bytes, kOldDrawing) << "a copy beside the new drawing";
        ASSERT_TRUE(SameBytes(ReadBytes(temporaries[0]), new_drawing))
            << "killed after " << delay.count() << " us";
        ++inside_naming;
      }
      for (const fs::path& temporary : temporaries) fs::remove(temporary);
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(dir_)) {
        names.push_back(entry.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      ASSERT_EQ(names, kept) << "killed after " << delay.count() << " us";
    }
    const std::string prefix = refuse_unnamed ? "named_" : "unnamed_";
    RecordProperty(prefix + "kills", kills);
    RecordProperty(prefix + "old_kept", old_kept);
    RecordProperty(prefix + "new_whole", new_whole);
    RecordProperty(prefix + "kills_inside_naming", inside_naming);
    RecordProperty(prefix + "leftovers", leftovers);
  }
}

// A signal while the drawing is committed, the save held at each step of it by a preloaded
// library: the result line and the exit status say what the target holds, every time. Before
// the rename the temporary goes and the input is named as interrupted; from the rename on (a
// signal that came while the rename held the temporaries' lock waits for it) the drawing is
// written and said to be, and with nothing left unconverted the exit status is the batch's.
// SIGKILL at the same steps shows what the promise allows: the old drawing or the whole new
// one, and beside it at most the temporary, whole.
TEST_F(CliInterruptionTest, ASignalDuringTheCommitTellsTheTruthAboutTheTarget) {
  const std::string kOldDrawing = "  0\r\nSECTION\r\n  0\r\nEOF\r\n";
  const fs::path cloud = Path("cloud.ply");
  const fs::path drawing = Path("cloud.dxf");
  WriteBytes(cloud, MakeCloud(3000, 5, false, LineBreaks::kLf));
  ASSERT_EQ(RunCli({"-o", Path("new.dxf").string(), cloud.string()}).ExitStatus, 0);
  const std::string new_drawing = ReadBytes(Path("new.dxf"));
  fs::remove(Path("new.dxf"));

  const struct {
    const char* hold;    // in the unnamed temporary's commit, then in the named one's
    bool target_is_new;  // once the program has gone on from there
  } steps[] = {
      {"fdatasync 1 before", false},  // complete, not yet on disk
      {"rename 1 before", true},      // the temporaries' lock held; unnamed: the hidden link made
      {"rename 1 after", true},       // the target replaced, the lock still held
      {"fsync 1 before", true},       // the folder synced, the lock given back
  };
  for (const bool refuse_unnamed : {false, true}) {
    SCOPED_TRACE(refuse_unnamed ? "named temporaries" : "unnamed temporaries where possible");
    const bool unnamed = !refuse_unnamed && MakesUnnamedFiles(dir_);
    for (const auto& step : steps) {
      for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(step.hold);
        SCOPED_TRACE(strsignal(signal_number));
        WriteBytes(drawing, kOldDrawing);
        char out_name[] = "/tmp/pelmora-cli-out-XXXXXX";
        char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
        const int out = ::mkstemp(out_name);
        const int err = ::mkstemp(err_name);
        ASSERT_GE(out, 0);
        ASSERT_GE(err, 0);
        const HeldFileCall held(step.hold);
        CliStart start;
        start.Args = {"-j", "1", cloud.string()};
        start.Out = out;
        start.Err = err;
        start.RefuseUnnamedFiles = refuse_unnamed;
        start.Preloads = {HoldFileCallsLibrary()};
        start.Environment = held.Environment();
        const pid_t pid = StartCli(start);
        const bool was_held = held.WaitUntilHeld(120s);
        EXPECT_TRUE(was_held);
        ::kill(pid, was_held ? signal_number : SIGKILL);
        // Let go only once the signal is taken: one that waits for the lock must wait.
        EXPECT_TRUE(WaitUntilSignalTaken(pid, signal_number, 120s));
        held.LetGo();
        const int status = WaitForCli(pid);
        ::close(out);
        ::close(err);
        const std::string bytes = ReadBytes(drawing);
        const std::vector<fs::path> temporaries = TemporariesOfCloud(dir_);

        if (signal_number == SIGKILL) {
          EXPECT_EQ(status, -SIGKILL);
          const bool new_before_kill =
              step.target_is_new && std::string(step.hold) != "rename 1 before";
          EXPECT_TRUE(SameBytes(bytes, new_before_kill ? new_drawing : kOldDrawing));
          // Left: the named temporary before its rename; the unnamed one's hidden name
          // between its link and its rename, whole.
          const bool leaves_one = refuse_unnamed
                                      ? !new_before_kill
                                      : unnamed && std::string(step.hold) == "rename 1 before";
          ASSERT_EQ(temporaries.size(), leaves_one ? 1u : 0u);
          if (leaves_one && std::string(step.hold) != "fdatasync 1 before") {
            EXPECT_TRUE(SameBytes(ReadBytes(temporaries[0]), new_drawing));
          }
        } else {
          EXPECT_TRUE(SameBytes(bytes, step.target_is_new ? new_drawing : kOldDrawing));
          if (step.target_is_new) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(ReadBytes(out_name), ResultLine(cloud, texts::kDxfWritten));
            EXPECT_EQ(ReadBytes(err_name), "");
          } else {
            EXPECT_EQ(status, 128 + signal_number);
            EXPECT_EQ(ReadBytes(out_name), "");
            EXPECT_EQ(ReadBytes(err_name), FailureLine(cloud, texts::kInterrupted));
          }
          EXPECT_EQ(temporaries, std::vector<fs::path>{});
        }
        for (const fs::path& temporary : temporaries) fs::remove(temporary);
        ::unlink(out_name);
        ::unlink(err_name);
      }
    }
  }
}

// A batch signalled during its second input's commit: the first input, written, gets its
// result line whether or not it was printed before the signal, and the second the line its
// target calls for; the exit status is the signal's only while an input is left unconverted.
TEST_F(CliInterruptionTest, ASignalDuringABatchTellsEveryInputsTarget) {
  const std::string kOldDrawing = "old drawing";
  const std::string cloud_bytes = MakeCloud(3000, 5, false, LineBreaks::kLf);
  const fs::path first = Path("first.ply");
  const fs::path second = Path("second.ply");
  WriteBytes(first, cloud_bytes);
  WriteBytes(second, cloud_bytes);
  const struct {
    const char* hold;
    bool second_written;
  } cases[] = {{"fdatasync 2 before", false}, {"rename 2 before", true}};
  for (const bool refuse_unnamed : {false, true}) {
    SCOPED_TRACE(refuse_unnamed ? "named temporaries" : "unnamed temporaries where possible");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.hold);
      WriteBytes(Path("first.dxf"), kOldDrawing);
      WriteBytes(Path("second.dxf"), kOldDrawing);
      char out_name[] = "/tmp/pelmora-cli-out-XXXXXX";
      char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
      const int out = ::mkstemp(out_name);
      const int err = ::mkstemp(err_name);
      ASSERT_GE(out, 0);
      ASSERT_GE(err, 0);
      const HeldFileCall held(c.hold);
      CliStart start;
      start.Args = {"-j", "1", first.string(), second.string()};
      start.Out = out;
      start.Err = err;
      start.RefuseUnnamedFiles = refuse_unnamed;
      start.Preloads = {HoldFileCallsLibrary()};
      start.Environment = held.Environment();
      const pid_t pid = StartCli(start);
      const bool was_held = held.WaitUntilHeld(120s);
      EXPECT_TRUE(was_held);
      ::kill(pid, was_held ? SIGTERM : SIGKILL);
      EXPECT_TRUE(WaitUntilSignalTaken(pid, SIGTERM, 120s));
      held.LetGo();
      const int status = WaitForCli(pid);
      ::close(out);
      ::close(err);
      EXPECT_NE(ReadBytes(Path("first.dxf")), kOldDrawing);
      EXPECT_EQ(ReadBytes(Path("second.dxf")) != kOldDrawing, c.second_written);
      EXPECT_EQ(status, c.second_written ? 0 : 143);
      EXPECT_EQ(ReadBytes(out_name),
                ResultLine(first, texts::kDxfWritten) +
                    (c.second_written ? ResultLine(second, texts::kDxfWritten) : ""));
      EXPECT_EQ(ReadBytes(err_name),
                c.second_written ? "" : FailureLine(second, texts::kInterrupted));
      EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
      ::unlink(out_name);
      ::unlink(err_name);
    }
  }
}

// Ctrl+C, SIGTERM and SIGHUP at random moments over the run's length, for a few seconds, as a
// user's come: each time the result line and the exit status say what the target holds, the
// old drawing (or nothing at all, ended by the signal before the program could act on it) or
// the whole new one. What each told is counted.
TEST_F(CliInterruptionTest, ASignalAtAnyMomentTellsTheTruthAboutTheTarget) {
  const std::string kOldDrawing = "old drawing";
  const fs::path cloud = Path("cloud.ply");
  const fs::path drawing = Path("cloud.dxf");
  WriteBytes(cloud, MakeCloud(100000, 5, false, LineBreaks::kLf));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunCli({"-o", Path("new.dxf").string(), cloud.string()}).ExitStatus, 0);
  const auto run_length = std::chrono::steady_clock::now() - started;
  const std::string new_drawing = ReadBytes(Path("new.dxf"));
  const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

  std::mt19937 random(27);
  for (const bool refuse_unnamed : {false, true}) {
    SCOPED_TRACE(refuse_unnamed ? "named temporaries" : "unnamed temporaries where possible");
    int interrupted = 0;
    int written = 0;
    int ended_by_the_signal = 0;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (int run = 0; std::chrono::steady_clock::now() < deadline || run < 12; ++run) {
      const int signal_number = kSignals[run % 3];
      WriteBytes(drawing, kOldDrawing);
      char out_name[] = "/tmp/pelmora-cli-out-XXXXXX";
      char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
      const int out = ::mkstemp(out_name);
      const int err = ::mkstemp(err_name);
      ASSERT_GE(out, 0);
      ASSERT_GE(err, 0);
      CliStart start;
      start.Args = {cloud.string()};
      start.Out = out;
      start.Err = err;
      start.RefuseUnnamedFiles = refuse_unnamed;
      const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
          run_length * std::uniform_real_distribution<double>(0.0, 1.1)(random));
      const pid_t pid = StartCli(start);
      std::this_thread::sleep_for(delay);
      ::kill(pid, signal_number);
      const int status = WaitForCli(pid);
      ::close(out);
      ::close(err);
      const std::string bytes = ReadBytes(drawing);
      const std::string told = ReadBytes(out_name);
      const std::string noted = ReadBytes(err_name);
      ::unlink(out_name);
      ::unlink(err_name);
      SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " +
                   std::to_string(delay.count()) + " us");
      if (bytes == kOldDrawing) {
        if (status == -signal_number) {
          ++ended_by_the_signal;
          EXPECT_EQ(told + noted, "");
        } else {
          ++interrupted;
          EXPECT_EQ(status, 128 + signal_number);
          EXPECT_EQ(told, "");
          EXPECT_EQ(noted, FailureLine(cloud, texts::kInterrupted));
        }
      } else {
        ++written;
        ASSERT_TRUE(SameBytes(bytes, new_drawing));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(told, ResultLine(cloud, texts::kDxfWritten));
        EXPECT_EQ(noted, "");
      }
      ASSERT_EQ(HiddenNames(dir_), std::vector<std::string>{});
    }
    const std::string prefix = refuse_unnamed ? "named_" : "unnamed_";
    RecordProperty(prefix + "interrupted", interrupted);
    RecordProperty(prefix + "written", written);
    RecordProperty(prefix + "ended_by_the_signal", ended_by_the_signal);
  }
}

// Whether process `pid` blocks `signal_number` on its main thread: it holds it for its own
// handling.
bool Blocks(pid_t pid, int signal_number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0) {
      return (std::strtoull(line.c_str() + 7, nullptr, 16) >> (signal_number - 1) & 1) != 0;
    }
  }
  return false;
}

// A signal at once, while the program starts: until it holds the signals for its own handling
// it ends by the signal with nothing written; from then on, before its inputs are even looked
// at, it names the input. Either way the old drawing stays. Sent at once, once the program is
// executing, and once it holds the signals. The input is a FIFO that never gets a line, so
// that no run ends before the signal.
TEST_F(CliInterruptionTest, ASignalAtTheStartNamesTheInputOrEndsBeforeAnyWork) {
  const std::string kOldDrawing = "old drawing";
  const fs::path cloud = Path("cloud.ply");
  const fs::path drawing = Path("cloud.dxf");
  ASSERT_EQ(::mkfifo(cloud.c_str(), 0600), 0);
  const int fifo_fd = ::open(cloud.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo_fd, 0);
  WriteBytes(drawing, kOldDrawing);
  const fs::path program = fs::canonical(PELMORA_CLI_PATH);
  int named = 0;
  int ended_by_the_signal = 0;
  for (int run = 0; run < 60; ++run) {
    const int when = run % 3;  // at once, once executing, once holding the signals
    SCOPED_TRACE(when);
    char out_name[] = "/tmp/pelmora-cli-out-XXXXXX";
    char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
    const int out = ::mkstemp(out_name);
    const int err = ::mkstemp(err_name);
    CliStart start;
    start.Args = {"-o", drawing.string(), cloud.string()};
    start.Out = out;
    start.Err = err;
    const pid_t pid = StartCli(start);
    const fs::path exe = "/proc/" + std::to_string(pid) + "/exe";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::error_code error;
    while (when >= 1 && std::chrono::steady_clock::now() < deadline &&
           fs::read_symlink(exe, error) != program) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    while (when == 2 && std::chrono::steady_clock::now() < deadline && !Blocks(pid, SIGTERM)) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(pid, SIGTERM);
    const int status = WaitForCli(pid);
    ::close(out);
    ::close(err);
    if (when == 2) {
      EXPECT_EQ(status, 143);
    }
    ASSERT_TRUE(status == 143 || status == -SIGTERM) << status;
    EXPECT_EQ(ReadBytes(out_name), "");
    EXPECT_EQ(ReadBytes(err_name), status == 143 ? FailureLine(cloud, texts::kInterrupted) : "");
    (status == 143 ? named : ended_by_the_signal) += 1;
    ::unlink(out_name);
    ::unlink(err_name);
  }
  ::close(fifo_fd);
  EXPECT_EQ(ReadBytes(drawing), kOldDrawing);
  EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
  RecordProperty("named", named);
  RecordProperty("ended_by_the_signal", ended_by_the_signal);
}

// Under a file size limit (ulimit -f, SIGXFSZ at its default) a write past it is a failed
// write with its reason, the old drawing kept and the temporary gone, named or not.
TEST_F(CliInterruptionTest, AWritePastTheFileSizeLimitSaysWhy) {
  const std::string kOldDrawing = "old drawing";
  const fs::path cloud = Path("cloud.ply");
  const fs::path drawing = Path("cloud.dxf");
  WriteBytes(cloud, MakeCloud(3000, 5, false, LineBreaks::kLf));
  for (const bool refuse_unnamed : {false, true}) {
    SCOPED_TRACE(refuse_unnamed ? "named temporaries" : "unnamed temporaries where possible");
    WriteBytes(drawing, kOldDrawing);
    char out_name[] = "/tmp/pelmora-cli-out-XXXXXX";
    const int out = ::mkstemp(out_name);
    ASSERT_GE(out, 0);
    CliStart start;
    start.Args = {cloud.string()};
    start.Err = out;
    start.FileSizeLimit = 4096;
    start.RefuseUnnamedFiles = refuse_unnamed;
    EXPECT_EQ(WaitForCli(StartCli(start)), 1);
    ::close(out);
    EXPECT_EQ(ReadBytes(out_name), FailureLine(cloud, SystemErrorText(EFBIG)));
    EXPECT_EQ(ReadBytes(drawing), kOldDrawing);
    EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
    ::unlink(out_name);
  }
}

}  // namespace
}  // namespace pelmora::cli_test
