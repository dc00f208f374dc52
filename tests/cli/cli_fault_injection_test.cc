// A file call that fails while the drawing is written (a full disk, a lost device, a used-up
// quota, a file system turned read-only): whichever call it is and however the input is read,
// the target holds the old drawing or the whole new one, nothing is left beside it, and a run
// that did not write says the system's reason after the window's message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"
#include "tests/conversion/ply_fixtures.h"

namespace pelmora::cli_test {
namespace {

namespace fs = std::filesystem;
using testing::PlyEncodingForTest;
using testing::PointForTest;

class CliFaultInjectionTest : public CliTest {};

// Runs pelmora-cli with `args` and one injected fault; returns its exit status and sets `out` to
// what it printed on standard output and error, in turn.
int RunWithFault(const std::vector<std::string>& args, const std::string& fault,
                 const fs::path& out_file, std::string& out) {
  const int out_fd = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  CliStart start;
  start.Args = args;
  start.Out = out_fd;
  start.Err = out_fd;
  start.InjectedFault = fault;
  const int status = WaitForCli(StartCli(start));
  ::close(out_fd);
  out = ReadBytes(out_file);
  return status;
}

TEST_F(CliFaultInjectionTest, AFailedFileCallLeavesTheOldDrawingAndSaysWhy) {
  // About three megabytes of drawing: several writes.
  std::vector<PointForTest> points;
  for (int i = 0; i < 40000; ++i) points.push_back({i * 0.25, 100 - i * 0.5, (i % 97) * 1.5});
  const fs::path ascii = Path("ascii.ply");
  const fs::path binary = Path("binary.ply");
  WriteBytes(ascii, testing::SevenLinePly<float>(points));
  WriteBytes(binary, testing::ScannerPly<float>(points, PlyEncodingForTest::kBigEndian, "float"));
  const fs::path target = Path("scan.dxf");
  ASSERT_EQ(RunCli({"-o", target.string(), ascii.string()}).ExitStatus, 0);
  const std::string new_drawing = ReadBytes(target);
  const std::string old_drawing = "  0\r\nEOF\r\n";

  const char* const calls[] = {"open 1",  "write 1",  "write 3",  "fdatasync 1",
                               "fsync 1", "linkat 1", "rename 1", "fchmod 1"};
  const int errors[] = {EIO, ENOSPC, EDQUOT, EROFS};
  int failed_runs = 0;
  for (const fs::path& input : {ascii, binary}) {
    for (const char* call : calls) {
      for (const int error : errors) {
        const std::string fault = std::string(call) + " " + std::to_string(error);
        SCOPED_TRACE(input.filename().string() + ": " + fault);
        WriteBytes(target, old_drawing);
        std::string out;
        const int status = RunWithFault({"--any-ply", "-o", target.string(), input.string()}, fault,
                                        Path("out.txt"), out);
        const std::string result = ReadBytes(target);
        EXPECT_TRUE(result == old_drawing || result == new_drawing);
        EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
        if (status == 0) {
          EXPECT_EQ(out, ResultLine(input, texts::kDxfWritten));
          EXPECT_TRUE(result == new_drawing);
          continue;
        }
        ++failed_runs;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, FailureLine(input, WriteFailure(error)));
      }
    }
  }
  // Most of these calls are made by every run: the faults must have been met.
  EXPECT_GT(failed_runs, 40);
}

// A call that fails while the input is read (a lost device, a bad sector): its read, the seek
// back to its start for a second reading, or the check of its status at its end. Whichever it
// is and however the input is read, the line gives the system's reason, as for a failed open,
// never "unsupported format" or "changed while it was read".
TEST_F(CliFaultInjectionTest, AFailedReadOfTheInputSaysTheSystemsReason) {
  const std::string seven_lines =
      "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
      "property float z\nend_header\n1 2 3\n4 5 6\n";
  const std::string scanner =
      "ply\nformat ascii 1.0\nelement vertex 2\nproperty double x\nproperty double y\n"
      "property double z\nproperty uchar red\nend_header\n1 2 3 9\n4 5 6 9\n";
  const struct {
    const char* name;
    std::string bytes;
  } inputs[] = {
      {"seven_lines.ply", seven_lines},  // read once
      {"scanner.ply", scanner},          // read again from its start as any PLY file
      {"table.txt", "1 2 3\n4 5 6\n"},   // read again as a table
  };
  const std::vector<std::string> readings[] = {{}, {"--any-ply"}, {"--read", "any"}};
  const char* const calls[] = {"read 1", "read 2", "lseek 1", "fstat 1", "fstat 2", "fstat 3"};
  const std::string reason = ToUtf8(SystemErrorText(EIO));
  int failed_runs = 0;
  for (const auto& input : inputs) {
    const fs::path path = Path(input.name);
    WriteBytes(path, input.bytes);
    for (const std::vector<std::string>& reading : readings) {
      std::vector<std::string> args = reading;
      for (const std::string& arg : {std::string("-o"), Path("out.dxf").string(), path.string()}) {
        args.push_back(arg);
      }
      std::string unfaulted;
      const int unfaulted_status = RunWithFault(args, "", Path("out.txt"), unfaulted);
      for (const char* call : calls) {
        const std::string fault =
            std::string(call) + " " + std::to_string(EIO) + " " + path.string();
        SCOPED_TRACE(std::string(input.name) + " " +
                     (reading.empty() ? "(window)" : reading.back()) + ": " + fault);
        std::string out;
        const int status = RunWithFault(args, fault, Path("out.txt"), out);
        if (status == unfaulted_status && out == unfaulted) continue;  // a call never made
        ++failed_runs;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, FailureLine(path, OpenFailure(path, EIO)));
        EXPECT_NE(out.find(reason), std::string::npos);
      }
    }
  }
  EXPECT_GT(failed_runs, 20);
}

}  // namespace
}  // namespace pelmora::cli_test
