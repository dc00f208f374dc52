// A named pipe as an input: the program may open it before its writer does, as when a shell
// starts both sides of `mkfifo in && writer > in & pelmora-cli in` at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "conversion/messages/user_texts.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

class CliInputFifoTest : public CliTest {};

// Opened before its writer, the pipe is waited on, as a shell's redirection waits, and
// converted whole: however it is read, never taken as an empty file.
TEST_F(CliInputFifoTest, APipeOpenedBeforeItsWriterIsWaitedFor) {
  const std::string cloud = MakeCloud(20000, 41, false, LineBreaks::kLf);
  WriteBytes(Path("cloud.ply"), cloud);
  const std::string want = ConvertInMemory(Path("cloud.ply"), DefaultCliOptions());
  const std::filesystem::path fifo = Path("in.fifo");
  for (const std::vector<std::string>& reading :
       {std::vector<std::string>{}, {"--any-ply"}, {"--read", "any"}}) {
    SCOPED_TRACE(reading.empty() ? "the window's reading" : reading.back());
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      sigset_t pipe_signal;  // a reader that goes early makes the writes fail, nothing more
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // once the program has it open
      for (std::size_t done = 0; fd >= 0 && done < cloud.size();) {
        const ssize_t n = ::write(fd, cloud.data() + done, cloud.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      if (fd >= 0) ::close(fd);
    });
    std::vector<std::string> args = reading;
    for (const std::string& arg : {std::string("-o"), Path("piped.dxf").string(), fifo.string()}) {
      args.push_back(arg);
    }
    const CliRun run = RunCli(args);
    // Lets the writer go, had the program never opened the pipe.
    const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (release >= 0) ::close(release);
    EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Out, ResultLine(fifo, texts::kDxfWritten));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("piped.dxf")), want));
  }
}

}  // namespace
}  // namespace pelmora::cli_test
