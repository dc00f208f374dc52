// The options reach the run as the window's controls would set it, the pitch read with the
// user's decimal separator.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

class CliOptionsTest : public CliTest {};

TEST_F(CliOptionsTest, EachOptionSetsTheRunLikeTheWindowsControl) {
  const std::filesystem::path input = Path("cloud.ply");
  WriteBytes(input, MakeCloud(500, 11, false, LineBreaks::kLf));
  const ConversionOptions defaults = DefaultCliOptions();
  auto with = [&](auto change) {
    ConversionOptions options = defaults;
    change(options);
    return options;
  };
  const struct {
    std::vector<std::string> args;
    ConversionOptions options;
  } cases[] = {
      {{}, defaults},
      {{"--no-flip-y"}, with([](ConversionOptions& o) { o.Choices.FlipY = false; })},
      {{"--no-flip-z"}, with([](ConversionOptions& o) { o.Choices.FlipZ = false; })},
      {{"--no-mesh"}, with([](ConversionOptions& o) { o.Choices.MakeMesh = false; })},
      {{"--pitch", "125.5"}, with([](ConversionOptions& o) { o.Choices.PitchText = u"125.5"; })},
      {{"--pitch", "-75"}, with([](ConversionOptions& o) { o.Choices.PitchText = u"-75"; })},
      {{"--no-flip-y", "--no-flip-z", "--no-mesh", "--pitch=2e2"},
       with([](ConversionOptions& o) {
         o.Choices.FlipY = o.Choices.FlipZ = o.Choices.MakeMesh = false;
         o.Choices.PitchText = u"2e2";
       })},
  };
  const std::filesystem::path output = Path("out.dxf");
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", output.string(), input.string()});
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Out, ResultLine(input, OutcomeMessage(ConversionOutcome::kWritten)));
    EXPECT_TRUE(SameBytes(ReadBytes(output), ConvertInMemory(input, c.options)));
  }
}

// A German user types the pitch with a comma, as in the window's pitch box.
TEST_F(CliOptionsTest, PitchIsReadWithTheLocalesDecimalSeparator) {
  const std::filesystem::path locales = Path("locales");
  const std::string build = "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() +
                            " >/dev/null 2>&1";
  std::filesystem::create_directory(locales);
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "cannot build the de_DE locale here";
  const std::vector<std::string> german = {"LOCPATH=" + locales.string(), "LC_ALL=de_DE.UTF-8"};

  const std::filesystem::path input = Path("cloud.ply");
  WriteBytes(input, MakeCloud(200, 12, false, LineBreaks::kLf));
  ConversionOptions options = DefaultCliOptions();
  options.Process.Format = {u','};
  options.Choices.PitchText = u"12,5";
  const std::string want = ConvertInMemory(input, options);

  const CliRun run = RunCli({"--pitch", "12,5", "-o", Path("out.dxf").string(), input.string()},
                            german);
  EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
  EXPECT_TRUE(SameBytes(ReadBytes(Path("out.dxf")), want));

  // The full stop is understood too, as a script written for any locale types it.
  const CliRun stop = RunCli({"--pitch", "12.5", "-o", Path("stop.dxf").string(), input.string()},
                             german);
  EXPECT_EQ(stop.ExitStatus, 0) << stop.Out << stop.Err;
  EXPECT_TRUE(SameBytes(ReadBytes(Path("stop.dxf")), want));

  // The same text in the C locale is not the pitch 12.5, and not a number at all there.
  options.Process.Format = {u'.'};
  EXPECT_FALSE(ConvertInMemory(input, options) == want);
  EXPECT_EQ(RunCli({"--pitch", "12,5", input.string()}).ExitStatus, 2);
}

}  // namespace
}  // namespace pelmora::cli_test
