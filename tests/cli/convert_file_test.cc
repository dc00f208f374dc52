// Converting one input in this process, through the command line's own pieces: the result
// line's message and the notes for each way an input is read, without starting a program.
#include "cli/convert_file.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include "cli/batch.h"
#include "cli/progress.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "tests/cli/cli_runner.h"
#include "tests/conversion/ply_fixtures.h"

namespace pelmora::cli_test {
namespace {

using pelmora::testing::PlyEncodingForTest;

class ConvertFileTest : public CliTest {
 protected:
  cli::FileResult Convert(const std::string& input, const std::string& output, Reading reading) {
    ConversionOptions options = DefaultCliOptions();
    options.OutputPath = output;
    cli::ProgressMeter meter(false, 0, 1);
    return cli::ConvertFile(input, options, meter, 0, reading);
  }
};

// The window's text and a binary cloud read with --any-ply: each gets its outcome, and a write
// that fails says the system's reason whichever way the input was read.
TEST_F(ConvertFileTest, EachReadingGivesItsOutcomeAndTheReasonOfAFailedWrite) {
  const std::string ascii = Path("ascii.ply");
  const std::string binary = Path("binary.ply");
  WriteBytes(ascii,
             "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
             "property float z\nend_header\n1 2 3\n4 5 6\n");
  WriteBytes(binary, testing::ScannerPly<float>({{1, 2, 3}, {4, 5, 6}},
                                                PlyEncodingForTest::kLittleEndian, "float"));
  const std::string full_like = Path("full.dxf");
  const bool have_full = ::mknod(full_like.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
  const std::string no_space = ToUtf8(WriteFailure(ENOSPC));
  const std::string written = ToUtf8(texts::kDxfWritten);
  const std::string refused = ToUtf8(texts::kUnsupportedFormat);
  const struct {
    const char* what;
    std::string input;
    Reading reading;
    bool to_full;
    std::string message;
    std::vector<std::string> notes;
  } rows[] = {
      {"ASCII, the window's reading", ascii, Reading::kWindow, false, written, {}},
      {"ASCII, any PLY", ascii, Reading::kAnyPly, false, written, {}},
      {"binary, the window's reading",
       binary,
       Reading::kWindow,
       false,
       refused,
       {ToUtf8(texts::kAnyPlyHint)}},
      {"binary, any PLY", binary, Reading::kAnyPly, false, written, {}},
      {"ASCII to a full disk", ascii, Reading::kWindow, true, no_space, {}},
      {"binary to a full disk, any PLY", binary, Reading::kAnyPly, true, no_space, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.to_full && !have_full) continue;
    const std::string output = row.to_full ? full_like : Path("out.dxf").string();
    const cli::FileResult result = Convert(row.input, output, row.reading);
    EXPECT_EQ(result.Written, row.message == written);
    EXPECT_EQ(result.Message, row.message);
    EXPECT_EQ(result.Notes, row.notes);
  }
  if (!have_full) GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
}

// Each DXF goes beside its input under the same name, or where -o says for a single input; the
// options reach every run.
TEST(MakeBatchTest, NamesEachOutputAndCarriesTheOptions) {
  cli::CommandLine command_line;
  command_line.Inputs = {"/scans/room.ply", "a.b/cloud", "dir/.hidden", "plain.PLY"};
  command_line.Choices.FlipZ = false;
  command_line.Choices.PitchText = u"25";
  command_line.InputReading = Reading::kAny;
  ProcessSettings process;
  process.Cores = 6;
  cli::Batch batch = cli::MakeBatch(command_line, process);
  EXPECT_EQ(batch.Outputs, (std::vector<std::string>{"/scans/room.dxf", "a.b/cloud.dxf", "dir/.dxf",
                                                     "plain.dxf"}));
  EXPECT_FALSE(batch.Options.Choices.FlipZ);
  EXPECT_EQ(batch.Options.Choices.PitchText, u"25");
  EXPECT_EQ(batch.Jobs, 6u);
  EXPECT_EQ(batch.InputReading, Reading::kAny);

  command_line.Inputs = {"in.ply"};
  command_line.Output = "elsewhere/out.dxf";
  command_line.Jobs = 2;
  command_line.InputReading = Reading::kWindow;
  batch = cli::MakeBatch(command_line, process);
  EXPECT_EQ(batch.Outputs, std::vector<std::string>{"elsewhere/out.dxf"});
  EXPECT_EQ(batch.Jobs, 2u);
  EXPECT_EQ(batch.InputReading, Reading::kWindow);
}

}  // namespace
}  // namespace pelmora::cli_test
