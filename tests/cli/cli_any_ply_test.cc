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
#include "tests/conversion/in_language.h"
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

  // A file that is no PLY file at all is refused by the window's reading, with no hint; asked to
  // read any PLY file, the program says why it is none.
  WriteBytes(Path("empty.ply"), "");
  const struct {
    const char* name;
    bool with_option;
    std::u16string_view note;
  } refusals[] = {
      {"note.txt", false, u""},
      {"note.txt", true, texts::kNotPlyFirstLine},
      {"empty.ply", false, u""},
      {"empty.ply", true, texts::kNotPlyEmpty},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(std::string(refusal.name) + (refusal.with_option ? " --any-ply" : ""));
    std::vector<std::string> args = {refusal.with_option ? "--any-ply" : "--read=window",
                                     Path(refusal.name).string()};
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, (refusal.note.empty() ? "" : FailureLine(Path(refusal.name), refusal.note)) +
                           FailureLine(Path(refusal.name), texts::kUnsupportedFormat));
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

// A pipe cannot be read again once the window's check has refused it: its beginning is kept in
// memory for the second reading, and nothing is copied to disk.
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

// A first line longer than what a pipe keeps for a second reading (16 MiB) gets through the pipe
// the answer its file gets: the table's or the PLY reader's reason, not an unsupported format.
TEST_F(CliAnyPlyTest, APipesLongFirstLineGetsTheAnswerOfItsFile) {
  const std::size_t long_line = std::size_t{17} << 20;
  const std::string inputs[] = {"1 2 " + std::string(long_line, '3') + "\n4 5 6\n",
                                "ply" + std::string(long_line, ' ') + "\nformat ascii 1.0\n"};
  for (const std::string& bytes : inputs) {
    WriteBytes(Path("long.txt"), bytes);
    for (const char* reading : {"any", "ply"}) {
      SCOPED_TRACE(std::string(reading) + " " + bytes.substr(0, 5));
      const CliRun file =
          RunCli({"--read", reading, "-o", Path("file.dxf").string(), Path("long.txt").string()});
      // The pipe's writer is there before the program opens it, held by a reader of our own
      // that never reads: the program reads every byte, and once it and our reader are gone the
      // writer's next write fails rather than wait.
      std::filesystem::remove(Path("in.fifo"));
      ASSERT_EQ(::mkfifo(Path("in.fifo").c_str(), 0600), 0);
      const int keep = ::open(Path("in.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      const int fd = ::open(Path("in.fifo").c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      std::thread writer([&] {
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        for (std::size_t done = 0; done < bytes.size();) {
          const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
        ::close(fd);
      });
      const CliRun piped = RunCli(
          {"--read", reading, "-o", Path("piped.dxf").string(), Path("in.fifo").string()});
      ::close(keep);
      writer.join();
      EXPECT_EQ(piped.ExitStatus, 1);
      EXPECT_EQ(piped.ExitStatus, file.ExitStatus);
      const auto as_file = [this](std::string text) {
        const std::string pipe = Path("in.fifo").string(), name = Path("long.txt").string();
        for (std::size_t at; (at = text.find(pipe)) != std::string::npos;) {
          text.replace(at, pipe.size(), name);
        }
        return text;
      };
      EXPECT_EQ(as_file(piped.Out), file.Out);
      EXPECT_EQ(as_file(piped.Err), file.Err);
      // A reason, or the PLY reader's note beside the refusal.
      EXPECT_NE(file.Out + file.Err, ResultLine(Path("long.txt"), texts::kUnsupportedFormat));
    }
  }
}

// An endless input that is no PLY file is refused once its beginning has been looked at; it is
// never copied anywhere, so no temporary folder fills.
TEST_F(CliAnyPlyTest, AnEndlessInputIsRefusedWithoutCopyingIt) {
  const std::filesystem::path scratch = Path("tmp");
  std::filesystem::create_directory(scratch);
  const CliRun run = RunCli({"--any-ply", "-o", Path("zero.dxf").string(), "/dev/zero"},
                            {"TMPDIR=" + scratch.string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, FailureLine("/dev/zero", texts::kNotPlyFirstLine) +
                         FailureLine("/dev/zero", texts::kUnsupportedFormat));
  EXPECT_TRUE(std::filesystem::is_empty(scratch));
  EXPECT_FALSE(std::filesystem::exists(Path("zero.dxf")));
}

TEST_F(CliAnyPlyTest, WithoutTheOptionAReadablePlyFileIsRefusedWithAHint) {
  WriteBytes(Path("scan.ply"),
             testing::ScannerPly<double>(Points(10), PlyEncodingForTest::kLittleEndian, "double"));
  WriteBytes(Path("broken.ply"), "ply\nformat binary_little_endian 1.0\nelement vertex 1\n");
  const CliRun run =
      RunCli({"--read", "window", Path("scan.ply").string(), Path("broken.ply").string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, FailureLine(Path("scan.ply"), texts::kAnyPlyHint) +
                         FailureLine(Path("scan.ply"), texts::kUnsupportedFormat) +
                         FailureLine(Path("broken.ply"), texts::kUnsupportedFormat));
  EXPECT_FALSE(std::filesystem::exists(Path("scan.dxf")));

  // The hint is given only for a file that --any-ply then reads: not for one whose vertices
  // hold a list the body lacks, nor for an ASCII body with a word that is no number.
  const std::string header =
      "ply\nformat ascii 1.0\ncomment made by hand\nelement vertex 2\nproperty float x\n"
      "property float y\nproperty float z\nproperty list uchar int rings\nend_header\n";
  WriteBytes(Path("lists.ply"), header + "1 2 3 2 7 8\n4 5 6 3 7\n");
  WriteBytes(Path("words.ply"), header + "1 2 3 0\n4 five 6 0\n");
  WriteBytes(Path("good.ply"), header + "1 2 3 0\n4 5 6 1 9\n");
  const CliRun checked = RunCli({"--read", "window", Path("lists.ply").string(),
                                 Path("words.ply").string(), Path("good.ply").string()});
  EXPECT_EQ(checked.ExitStatus, 1);
  EXPECT_EQ(checked.Err, FailureLine(Path("lists.ply"), texts::kUnsupportedFormat) +
                             FailureLine(Path("words.ply"), texts::kUnsupportedFormat) +
                             FailureLine(Path("good.ply"), texts::kAnyPlyHint) +
                             FailureLine(Path("good.ply"), texts::kUnsupportedFormat));
}

TEST_F(CliAnyPlyTest, VerticesThatAreNotNumbersAreLeftOutAndCounted) {
  const testing::InLanguage english(texts::Language::kEnglish);  // as the program, below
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
  const CliRun run = RunCli({"--any-ply", Path("holes.ply").string()}, {"LC_ALL=en_US.UTF-8"});
  EXPECT_EQ(run.ExitStatus, 0);
  EXPECT_EQ(run.Out, ResultLine(Path("holes.ply"), texts::kDxfWritten));
  EXPECT_EQ(run.Err, "pelmora-cli: " + Path("holes.ply").string() +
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
    const CliRun run =
        RunCli({"--any-ply", "-j", jobs, Path("cut.ply").string()}, {"LC_ALL=en_US.UTF-8"});
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "pelmora-cli: " + Path("cut.ply").string() +
                           ": the file ends early, in element \"vertex\" (4942 of 5000 read).\n");
    EXPECT_EQ(ReadBytes(Path("cut.dxf")), "old drawing");
  }
}

}  // namespace
}  // namespace pelmora::cli_test
