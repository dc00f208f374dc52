// What a user of GNU tools and GDAL expects of pelmora-cli: an output folder, a hint for
// `pelmora-cli IN OUT.dxf`, every format read by its content without being told, and reasons
// that say what happened to a drawing not written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/run/conversion_run.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"
#include "tests/conversion/las_fixtures.h"
#include "tests/conversion/ply_fixtures.h"

namespace pelmora::cli_test {
namespace {

namespace fs = std::filesystem;
using testing::PlyEncodingForTest;
using testing::PointForTest;

const std::u16string kWritten = OutcomeMessage(ConversionOutcome::kWritten);

class CliHabitsTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    fs::create_directory(Path("in"));
    WriteBytes(Path("in/room.ply"), MakeCloud(200, 3, false, LineBreaks::kLf));
    WriteBytes(Path("corner.ply"), MakeCloud(100, 5, false, LineBreaks::kCrLf));
    room_ = ConvertInMemory(Path("in/room.ply"), DefaultCliOptions());
    corner_ = ConvertInMemory(Path("corner.ply"), DefaultCliOptions());
  }
  std::string room_;
  std::string corner_;
};

// -O DIR writes each drawing into DIR under its input's name, for any number of inputs; so
// does -o naming a folder, by a final "/" or because it is one. Nothing goes beside the inputs.
TEST_F(CliHabitsTest, AnOutputFolderTakesEveryDrawing) {
  fs::create_directory(Path("out"));
  const struct {
    std::vector<std::string> option;
  } ways[] = {{{"-O", Path("out").string()}},
              {{"--output-folder=" + Path("out").string() + "/"}},
              {{"-o", Path("out").string() + "/"}},
              {{"-o", Path("out").string()}}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.option.back());
    fs::remove(Path("out/room.dxf"));
    fs::remove(Path("out/corner.dxf"));
    std::vector<std::string> args = way.option;
    args.push_back(Path("in/room.ply").string());
    args.push_back(Path("corner.ply").string());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Out,
              ResultLine(Path("in/room.ply"), kWritten) + ResultLine(Path("corner.ply"), kWritten));
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(SameBytes(ReadBytes(Path("out/room.dxf")), room_));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("out/corner.dxf")), corner_));
    EXPECT_FALSE(fs::exists(Path("in/room.dxf")));
    EXPECT_FALSE(fs::exists(Path("corner.dxf")));
  }

  // Two inputs of one name from two folders would meet in one drawing: the later is refused, the
  // earlier's drawing kept. One file given twice is converted twice, as everywhere.
  fs::create_directory(Path("other"));
  WriteBytes(Path("other/room.ply"), MakeCloud(50, 9, false, LineBreaks::kLf));
  const CliRun same_name =
      RunCli({"-O", Path("out").string(), Path("in/room.ply").string(),
              Path("other/room.ply").string(), "-j", "1", Path("in/room.ply").string()});
  EXPECT_EQ(same_name.ExitStatus, 1);
  EXPECT_EQ(same_name.Out,
            ResultLine(Path("in/room.ply"), kWritten) + ResultLine(Path("in/room.ply"), kWritten));
  EXPECT_EQ(same_name.Err,
            FailureLine(Path("other/room.ply"),
                        texts::OutputOfAnotherInput(FromUtf8(Path("out").string() + "/room.dxf"),
                                                    FromUtf8(Path("in/room.ply").string()))));
  EXPECT_TRUE(SameBytes(ReadBytes(Path("out/room.dxf")), room_));

  // A folder that is not there is each drawing's failure, with the system's reason.
  const CliRun missing = RunCli({"-O", Path("nowhere").string(), Path("corner.ply").string()});
  EXPECT_EQ(missing.ExitStatus, 1);
  EXPECT_EQ(missing.Err, FailureLine(Path("corner.ply"), SystemErrorText(ENOENT)));

  // One DXF and a folder for all, or standard input with only a folder, cannot be.
  fs::remove(Path("out/corner.dxf"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-O", Path("out").string(), "-o", Path("x.dxf").string(),
                                 Path("corner.ply").string()},
        std::vector<std::string>{"-O", Path("out").string(), "-"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 2) << run.Err;
    EXPECT_EQ(run.Err.rfind("pelmora-cli: ", 0), 0u) << run.Err;
    EXPECT_FALSE(fs::exists(Path("out/corner.dxf")));
  }
}

// `pelmora-cli IN OUT.dxf`, as gdal_translate has it: IN is converted beside itself as always,
// OUT.dxf is a missing input, and one line after its failure says how to name a drawing.
TEST_F(CliHabitsTest, ALastInputThatLooksLikeTheDrawingGetsAHint) {
  const fs::path in = Path("corner.ply");
  const fs::path out = Path("OUT.DXF");
  const CliRun run = RunCli({in.string(), out.string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out, ResultLine(in, kWritten));
  EXPECT_EQ(run.Err, FailureLine(out, OpenFailure(out, ENOENT)) +
                         FailureLine(out, texts::DxfOutputGivenAsInput(FromUtf8(in.string()),
                                                                       FromUtf8(out.string()))));
  EXPECT_TRUE(SameBytes(ReadBytes(Path("corner.dxf")), corner_));
  // The hint is a single line, with the command to type.
  const std::string hint = run.Err.substr(run.Err.find('\n') + 1);
  EXPECT_EQ(hint.find('\n'), hint.size() - 1);
  EXPECT_NE(hint.find("pelmora-cli " + in.string() + " -o " + out.string()), std::string::npos)
      << hint;

  // No hint for a missing input of another name, a .dxf that is there, or a lone input.
  WriteBytes(Path("old.dxf"), "  0\r\nEOF\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{in.string(), Path("missing.ply").string()},
        std::vector<std::string>{in.string(), Path("old.dxf").string()},
        std::vector<std::string>{out.string()}}) {
    SCOPED_TRACE(args.back());
    const CliRun other = RunCli(args);
    EXPECT_EQ(other.ExitStatus, 1);
    EXPECT_EQ(other.Err.find('\n'), other.Err.size() - 1) << other.Err;
  }
}

// Without --read every input is read as what it is: a file the window converts exactly as the
// window reads it, with the same notes, and any other by its content, to the bytes --read any
// gives; --read window keeps the strict reading, which refuses the others.
TEST_F(CliHabitsTest, TheDefaultReadsEachFileAsWhatItIs) {
  std::vector<PointForTest> points;
  for (int i = 0; i < 500; ++i) points.push_back({i * 0.5 - 40, 30 - i * 0.25, (i % 11) * 0.75});
  const std::string data = PELMORA_TEST_DATA_DIR;
  WriteBytes(Path("short.ply"), PlyHeader(5) + "1 2 3\n4 5 6\n");  // the window's, with a note
  WriteBytes(Path("binary.ply"),
             testing::ScannerPly<float>(points, PlyEncodingForTest::kLittleEndian, "float"));
  WriteBytes(Path("table.xyz"), "x,y,z\n1.5,2.25,3\n-4,5,6.125\n");
  testing::LasFileForTest las;
  las.Points = {{1500, -2250, 3000}, {12, 34, 56}};
  WriteBytes(Path("site.las"), las.Bytes());
  fs::copy_file(data + "/laz/1_4_w_evlr.laz", Path("evlr.laz"));
  fs::copy_file(data + "/e57/tinyCartesianFloatRgb.e57", Path("scan.e57"));
  const char* const inputs[] = {"short.ply", "binary.ply", "table.xyz",
                                "site.las",  "evlr.laz",   "scan.e57"};
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const CliRun by_default = RunCli({"-o", Path("auto.dxf").string(), Path(input).string()});
    const CliRun as_any =
        RunCli({"--read", "any", "-o", Path("any.dxf").string(), Path(input).string()});
    EXPECT_EQ(by_default.ExitStatus, 0) << by_default.Err;
    EXPECT_EQ(by_default.Out, ResultLine(Path(input), kWritten));
    EXPECT_EQ(by_default.Err, as_any.Err);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("auto.dxf")), ReadBytes(Path("any.dxf"))));
    const CliRun strict =
        RunCli({"--read", "window", "-o", Path("window.dxf").string(), Path(input).string()});
    if (std::string(input) == "short.ply") {
      EXPECT_EQ(strict.ExitStatus, 0);
      EXPECT_EQ(strict.Err, by_default.Err);  // the window's reading's own note
      EXPECT_NE(strict.Err, "");
      EXPECT_TRUE(SameBytes(ReadBytes(Path("auto.dxf")), ReadBytes(Path("window.dxf"))));
      EXPECT_TRUE(SameBytes(ReadBytes(Path("auto.dxf")),
                            ConvertInMemory(Path(input), DefaultCliOptions())));
    } else {
      EXPECT_EQ(strict.ExitStatus, 1);
      EXPECT_NE(strict.Err.find(ToUtf8(texts::kUnsupportedFormat)), std::string::npos)
          << strict.Err;
    }
  }
}

// A failed write says what the system says; the window's "may be open in another program" comes
// after it only where the file is in use or locked.
TEST_F(CliHabitsTest, AFailedWriteGivesTheSystemsReasonFirst) {
  const std::string in_use = ToUtf8(texts::kDxfNotWritten);
  const int errors[] = {EBUSY, ETXTBSY, ENOENT, EACCES, EISDIR, ENAMETOOLONG, ENOSPC, EPIPE};
  for (const int error : errors) {
    SCOPED_TRACE(ToUtf8(SystemErrorText(error)));
    char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
    const int err = ::mkstemp(err_name);
    ASSERT_GE(err, 0);
    CliStart start;
    start.Args = {"-o", Path("scan.dxf").string(), Path("corner.ply").string()};
    start.Err = err;
    start.InjectedFault = "write 1 " + std::to_string(error);
    EXPECT_EQ(WaitForCli(StartCli(start)), 1);
    ::close(err);
    const std::string line = ReadBytes(err_name);
    ::unlink(err_name);
    const std::string reason = ToUtf8(SystemErrorText(error));
    const bool busy = error == EBUSY || error == ETXTBSY;
    EXPECT_EQ(line, "pelmora-cli: " + Path("corner.ply").string() + ": " + reason +
                        (busy ? ". " + in_use : "") + "\n");
    EXPECT_FALSE(fs::exists(Path("scan.dxf")));
  }
}

}  // namespace
}  // namespace pelmora::cli_test
