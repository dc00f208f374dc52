// --any-ply: any PLY file, ASCII or binary, converted by the same run; without the option
// nothing changes but a hint for a PLY file the option would read.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <thread>

#include "conversion/messages/user_texts.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"
#include "tests/conversion/ply_fixtures.h"

namespace pelmora::cli_test {
namespace {

using testing::PlyEncodingForTest;
using testing::PointForTest;

class CliAnyPlyTest : public CliTest {
 protected:
  // Runs pelmora-cli with `args` while another thread writes `bytes` into the named pipe `pipe`.
  CliRun RunFeedingPipe(const std::filesystem::path& pipe, const std::string& bytes,
                        const std::vector<std::string>& args) {
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
      // A reader that goes early makes the writes fail, not end the tests.
      sigset_t pipe_signal;
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      const int fd = ::open(pipe.c_str(), O_WRONLY);  // waits for a reader
      for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      if (fd >= 0) ::close(fd);
    });
    const CliRun run = RunCli(args);
    // Lets the writer go, had the program never opened the pipe.
    const int release = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) ::close(release);
    return run;
  }
};

std::vector<PointForTest> Points(std::size_t count) {
  std::vector<PointForTest> points;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i);
    points.push_back({t * 1.25 - 500, 250 - t * 0.5, t * 0.125});
  }
  return points;
}

TEST_F(CliAnyPlyTest, FilesTheWindowAcceptsConvertExactlyAsWithoutTheOption) {
  const std::string cloud = MakeCloud(40000, 31, true, LineBreaks::kMixed);
  WriteBytes(Path("cloud.ply"), cloud);
  WriteBytes(Path("note.txt"), "not a point cloud\n");
  const CliRun plain = RunCli({"-o", Path("plain.dxf").string(), Path("cloud.ply").string()});
  const CliRun any =
      RunCli({"--any-ply", "-o", Path("any.dxf").string(), Path("cloud.ply").string()});
  EXPECT_EQ(plain.ExitStatus, 0) << plain.Err;
  EXPECT_EQ(any.ExitStatus, 0) << any.Err;
  EXPECT_EQ(any.Out, plain.Out);
  EXPECT_EQ(any.Err, plain.Err);  // the same notes, no more
  EXPECT_TRUE(SameBytes(ReadBytes(Path("any.dxf")), ReadBytes(Path("plain.dxf"))));
  EXPECT_TRUE(SameBytes(ReadBytes(Path("plain.dxf")),
                        ConvertInMemory(Path("cloud.ply"), DefaultCliOptions())));

  // A file that is no PLY file at all is refused alike, with no hint.
  for (const bool with_option : {false, true}) {
    std::vector<std::string> args = {Path("note.txt").string()};
    if (with_option) args.insert(args.begin(), "--any-ply");
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Out, ResultLine(Path("note.txt"), texts::kUnsupportedFormat));
    EXPECT_EQ(run.Err, "");
  }
}

TEST_F(CliAnyPlyTest, BinaryAndCommentedFilesGiveTheDxfOfTheirSevenLineText) {
  const std::vector<PointForTest> points = Points(50000);
  WriteBytes(Path("seven.ply"), testing::SevenLinePly<float>(points));
  const std::string want = ConvertInMemory(Path("seven.ply"), DefaultCliOptions());
  const struct {
    const char* name;
    PlyEncodingForTest encoding;
  } files[] = {{"scan_ascii.ply", PlyEncodingForTest::kAscii},
               {"scan_le.ply", PlyEncodingForTest::kLittleEndian},
               {"scan_be.ply", PlyEncodingForTest::kBigEndian}};
  std::vector<std::string> batch = {"--any-ply", "-j", "2"};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteBytes(Path(file.name), testing::ScannerPly<float>(points, file.encoding, "float"));
    batch.push_back(Path(file.name).string());
    for (const char* jobs : {"1", "3"}) {
      const CliRun run = RunCli(
          {"--any-ply", "-j", jobs, "-o", Path("one.dxf").string(), Path(file.name).string()});
      EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
      EXPECT_EQ(run.Out, ResultLine(Path(file.name), texts::kDxfWritten));
      EXPECT_EQ(run.Err, "");
      EXPECT_TRUE(SameBytes(ReadBytes(Path("one.dxf")), want));
    }
  }
  const CliRun run = RunCli(batch);
  EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
  for (const auto& file : files) {
    EXPECT_TRUE(SameBytes(ReadBytes(OutputFileName(Path(file.name).string())), want));
  }
}

// A pipe cannot be read again once the window's check has refused it: the input is copied first.
TEST_F(CliAnyPlyTest, APipeIsReadLikeAFile) {
  const std::vector<PointForTest> points = Points(30000);
  WriteBytes(Path("seven.ply"), testing::SevenLinePly<float>(points));
  const std::string want = ConvertInMemory(Path("seven.ply"), DefaultCliOptions());
  const std::string inputs[] = {
      testing::ScannerPly<float>(points, PlyEncodingForTest::kLittleEndian, "float"),
      testing::SevenLinePly<float>(points)};
  for (const std::string& bytes : inputs) {
    std::filesystem::remove(Path("in.fifo"));
    const CliRun run = RunFeedingPipe(
        Path("in.fifo"), bytes,
        {"--any-ply", "-o", Path("piped.dxf").string(), Path("in.fifo").string()});
    EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Out, ResultLine(Path("in.fifo"), texts::kDxfWritten));
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(SameBytes(ReadBytes(Path("piped.dxf")), want));
  }
}

TEST_F(CliAnyPlyTest, WithoutTheOptionAReadablePlyFileIsRefusedWithAHint) {
  WriteBytes(Path("scan.ply"),
             testing::ScannerPly<double>(Points(10), PlyEncodingForTest::kLittleEndian, "double"));
  WriteBytes(Path("broken.ply"), "ply\nformat binary_little_endian 1.0\nelement vertex 1\n");
  const CliRun run = RunCli({Path("scan.ply").string(), Path("broken.ply").string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out, ResultLine(Path("scan.ply"), texts::kUnsupportedFormat) +
                         ResultLine(Path("broken.ply"), texts::kUnsupportedFormat));
  EXPECT_EQ(run.Err, ResultLine(Path("scan.ply"), texts::kAnyPlyHint));
  EXPECT_FALSE(std::filesystem::exists(Path("scan.dxf")));
}

TEST_F(CliAnyPlyTest, VerticesThatAreNotNumbersAreLeftOutAndCounted) {
  std::vector<PointForTest> points = Points(1000);
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<PointForTest> kept;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i % 7 == 3) {
      points[i][i % 3] = kNaN;
    } else {
      kept.push_back(points[i]);
    }
  }
  WriteBytes(Path("holes.ply"),
             testing::ScannerPly<float>(points, PlyEncodingForTest::kBigEndian, "float"));
  WriteBytes(Path("kept.ply"), testing::SevenLinePly<float>(kept));
  const CliRun run = RunCli({"--any-ply", Path("holes.ply").string()});
  EXPECT_EQ(run.ExitStatus, 0);
  EXPECT_EQ(run.Out, ResultLine(Path("holes.ply"), texts::kDxfWritten));
  EXPECT_EQ(run.Err, Path("holes.ply").string() +
                         ": 143 vertices with a coordinate that is not a number were left out\n");
  EXPECT_TRUE(SameBytes(ReadBytes(Path("holes.dxf")),
                        ConvertInMemory(Path("kept.ply"), DefaultCliOptions())));
}

TEST_F(CliAnyPlyTest, ABrokenBodyWritesNothingAndLeavesTheOldOutput) {
  std::string bytes =
      testing::ScannerPly<float>(Points(5000), PlyEncodingForTest::kLittleEndian, "float");
  bytes.resize(bytes.size() - 1000);
  WriteBytes(Path("cut.ply"), bytes);
  WriteBytes(Path("cut.dxf"), "old drawing");
  for (const char* jobs : {"1", "2"}) {
    const CliRun run = RunCli({"--any-ply", "-j", jobs, Path("cut.ply").string()});
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Out, Path("cut.ply").string() +
                           ": the file ends early, in element \"vertex\" (4942 of 5000 read).\n");
    EXPECT_EQ(ReadBytes(Path("cut.dxf")), "old drawing");
  }
}

}  // namespace
}  // namespace pelmora::cli_test
