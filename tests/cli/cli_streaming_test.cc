// A file streamed by pelmora-cli gives the very bytes that loading it whole gives, as the
// window does: whatever its encoding and line breaks, and with several cores at work.
#include <gtest/gtest.h>

#include "conversion/messages/errors.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

class CliStreamingTest : public CliTest {};

TEST_F(CliStreamingTest, TheBundledExampleGivesTheSameBytesBothWays) {
  const std::filesystem::path example = std::filesystem::path(PELMORA_EXAMPLES_DIR) / "room.ply";
  ASSERT_TRUE(std::filesystem::exists(example));
  const std::string want = ConvertInMemory(example, DefaultCliOptions());
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const CliRun run = RunCli({"-j", jobs, "-o", Path("room.dxf").string(), example.string()});
    EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
    EXPECT_TRUE(SameBytes(ReadBytes(Path("room.dxf")), want));
  }
}

TEST_F(CliStreamingTest, GeneratedCloudsGiveTheSameBytesBothWays) {
  const std::string lf = MakeCloud(120000, 21, false, LineBreaks::kLf);
  const std::string odd = MakeCloud(60000, 22, true, LineBreaks::kMixed);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"plain.ply", lf},
      {"odd_mixed_breaks.ply", odd},
      {"cr_only.ply", MakeCloud(30000, 23, true, LineBreaks::kCr)},
      {"utf8_mark.ply", "\xEF\xBB\xBF" + MakeCloud(30000, 24, true, LineBreaks::kCrLf)},
      {"utf16le.ply", Utf16WithMark(odd, false)},
      {"utf16be.ply", Utf16WithMark(MakeCloud(30000, 25, true, LineBreaks::kLf), true)},
      {"stops_at_nul.ply", MakeCloud(20000, 26, false, LineBreaks::kLf) + std::string(1, '\0') +
                               MakeCloud(20000, 27, false, LineBreaks::kLf)},
  };
  const ConversionOptions options = DefaultCliOptions();
  std::vector<std::string> batch = {"-j", "3"};
  std::vector<std::string> wants;
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::filesystem::path input = Path(file.name);
    WriteBytes(input, file.bytes);
    wants.push_back(ConvertInMemory(input, options));
    batch.push_back(input.string());
    // One input on several cores: the run's own worker threads.
    const CliRun run = RunCli({"-j", "4", "-o", Path("single.dxf").string(), input.string()});
    EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
    EXPECT_TRUE(SameBytes(ReadBytes(Path("single.dxf")), wants.back()));
  }
  // Several inputs at once, each beside its input.
  const CliRun run = RunCli(batch);
  EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
  for (std::size_t i = 0; i < std::size(files); ++i) {
    SCOPED_TRACE(files[i].name);
    EXPECT_TRUE(SameBytes(ReadBytes(OutputFileName(Path(files[i].name).string())), wants[i]));
  }
}

// A run that stops early still reports the encoding error of a file the window could not load,
// wherever the bad byte lies; without it, the run's own outcome stands.
TEST_F(CliStreamingTest, AnEarlyEndStillReportsALaterEncodingError) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string body = MakeCloud(100, 31, false, LineBreaks::kLf).substr(PlyHeader(100).size());
  const std::string far_away(2 << 20, ' ');  // 2 MB of blanks: past the first blocks
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> options;
    std::u16string early_ending;
  } cases[] = {
      {"refused", mark + "PLY \n" + PlyHeader(100).substr(4) + body, {},
       OutcomeMessage(ConversionOutcome::kRefused)},
      {"vertex overflow", mark + PlyHeader(100) + "1e400 0 0\n" + body, {},
       DisplayedMessage(EOverflow().Message())},
      {"pitch overflow", mark + PlyHeader(100) + body, {"--pitch", "1e400"},
       DisplayedMessage(EOverflow().Message())},
  };
  const struct {
    const char* name;
    std::string rest;
  } places[] = {
      {"none", ""},
      {"next line", "\xC3\x28\n"},
      {"2 MB later", far_away + "\n\xFF\n"},
      {"after a U+0000", std::string(1, '\0') + "x\n\xFF\n"},
  };
  for (const auto& c : cases) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(c.name) + ", bad byte: " + place.name);
      const std::filesystem::path input = Path("early.ply");
      WriteBytes(input, c.text + place.rest);
      std::vector<std::string> args = c.options;
      args.push_back(input.string());
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.ExitStatus, 1);
      const std::u16string expected = place.rest.empty()
                                          ? c.early_ending
                                          : DisplayedMessage(EEncodingError().Message());
      EXPECT_EQ(run.Err, FailureLine(input, expected));
      EXPECT_FALSE(std::filesystem::exists(Path("early.dxf")));
    }
  }
}

}  // namespace
}  // namespace pelmora::cli_test
