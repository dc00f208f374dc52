// A named pipe as an input: the program may open it before its writer does, as when a shell
// starts both sides of `mkfifo in && writer > in & pelmora-cli in` at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "conversion/messages/user_texts.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

class CliInputFifoTest : public CliTest {};

// The state letter in a /proc/.../stat file ('S' asleep, 'Z' ended), '?' if gone.
char StateIn(const std::filesystem::path& stat_file) {
  std::ifstream stat(stat_file);
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

// Whether process `pid` holds `file` open.
bool HoldsOpen(pid_t pid, const std::filesystem::path& file) {
  struct stat wanted;
  if (::stat(file.c_str(), &wanted) != 0) return false;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    struct stat held;  // through the descriptor's link, which opens nothing
    if (::stat(entry.path().c_str(), &held) == 0 && held.st_dev == wanted.st_dev &&
        held.st_ino == wanted.st_ino) {
      return true;
    }
  }
  return false;
}

// Whether every thread of process `pid` sleeps.
bool AllThreadsAsleep(pid_t pid) {
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    if (StateIn(task.path() / "stat") != 'S') return false;
  }
  return !error;
}

// Waits until `pid` holds the named pipe `fifo` open with all its threads asleep: waiting for a
// writer. False once it has ended instead (having read the pipe without a writer as empty).
bool WaitUntilWaitingForAWriter(pid_t pid, const std::filesystem::path& fifo) {
  const std::filesystem::path stat_file = "/proc/" + std::to_string(pid) + "/stat";
  for (;;) {
    const char state = StateIn(stat_file);
    if (state == 'Z' || state == '?') return false;
    if (HoldsOpen(pid, fifo) && AllThreadsAsleep(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // then looks again
  }
}

// Opened before its writer, the pipe is waited on, as a shell's redirection waits, and
// converted whole: however it is read, never taken as an empty file.
TEST_F(CliInputFifoTest, APipeOpenedBeforeItsWriterIsWaitedFor) {
  const std::string cloud = MakeCloud(20000, 41, false, LineBreaks::kLf);
  WriteBytes(Path("cloud.ply"), cloud);
  const std::string want = ConvertInMemory(Path("cloud.ply"), DefaultCliOptions());
  const std::filesystem::path fifo = Path("in.fifo");
  // A reader that goes early makes the writes fail, nothing more.
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  for (const std::vector<std::string>& reading :
       {std::vector<std::string>{}, {"--any-ply"}, {"--read", "any"}}) {
    SCOPED_TRACE(reading.empty() ? "the window's reading" : reading.back());
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int out = ::open(Path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    CliStart start;
    start.Args = reading;
    for (const std::string& arg : {std::string("-o"), Path("piped.dxf").string(), fifo.string()}) {
      start.Args.push_back(arg);
    }
    start.Out = out;
    const pid_t pid = StartCli(start);
    EXPECT_TRUE(WaitUntilWaitingForAWriter(pid, fifo));
    // Only now does the writer come; without a reader there, it would not wait.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t done = 0; fd >= 0 && done < cloud.size();) {
      const ssize_t n = ::write(fd, cloud.data() + done, cloud.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(WaitForCli(pid), 0);
    ::close(out);
    EXPECT_EQ(ReadBytes(Path("out.txt")), ResultLine(fifo, texts::kDxfWritten));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("piped.dxf")), want));
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

}  // namespace
}  // namespace pelmora::cli_test
