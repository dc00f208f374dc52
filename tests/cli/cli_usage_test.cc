// The command line itself: usage errors are refused before anything is read or written.
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

class CliUsageTest : public CliTest {};

// What every usage error ends with, as GNU programs end theirs.
constexpr const char* kTryHelp = "Try 'pelmora-cli --help' for more information.\n";

TEST_F(CliUsageTest, UsageErrorsExitWithTwoAndTouchNoFile) {
  const std::string a = Path("a.ply").string();
  const std::string b = Path("b.ply").string();
  WriteBytes(a, MakeCloud(3, 1, false, LineBreaks::kLf));
  WriteBytes(b, MakeCloud(3, 2, false, LineBreaks::kLf));
  const std::vector<std::vector<std::string>> cases = {
      {},                                          // no input
      {"-o", Path("out.dxf").string(), a, b},     // one output for two inputs
      {"--output=" + Path("out.dxf").string(), a, b},
      {"-j", "0", a},
      {"--jobs", "many", a},
      {"--bogus", a},
      {a, "--pitch"},                              // an option without its value
      {"--pitch", "abc", a},                       // a pitch that is no number
      {"--pitch", "1,5,5", a},
      {"-"},                                       // standard input has no name for a DXF
      {"/dev/null", a},                            // nor has a device
      {"--read", "xyz", a},                        // no such reading
      {"--any-ply", "--read", "table", a},         // two readings
      {"--output=", Path("out.dxf").string(), a},  // an empty output takes no other argument
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.ends_with(kTryHelp)) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Path("a.dxf")));
    EXPECT_FALSE(std::filesystem::exists(Path("b.dxf")));
    EXPECT_FALSE(std::filesystem::exists(Path("out.dxf")));
  }
}

TEST_F(CliUsageTest, HelpAndVersionGoToStandardOutputAndSucceed) {
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  for (const char* option : {"--no-flip-y", "--no-flip-z", "--no-mesh", "--pitch", "--output",
                             "--jobs", "--quiet", "--read", "--any-ply", "--version"}) {
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.Err, "");
  EXPECT_TRUE(help.Out.starts_with("Usage: pelmora-cli [OPTION]... INPUT...\n")) << help.Out;
  // Each option as GNU programs list theirs: short name, long name and its argument's name.
  for (const char* line : {"\n  -j, --jobs=N ", "\n  -o, --output=FILE ", "\n      --pitch=TEXT ",
                           "\n      --files-from=LIST ", "\n  -h, --help ", "\n      --version "}) {
    EXPECT_NE(help.Out.find(line), std::string::npos) << line;
  }
  EXPECT_LT(help.Out.find("\n  -q, --quiet "), help.Out.find("\n  -h, --help ")) << "help last";

  const CliRun version = RunCli({"--version"});
  EXPECT_EQ(version.ExitStatus, 0);
  EXPECT_EQ(version.Out.rfind("pelmora-cli ", 0), 0u) << version.Out;
  EXPECT_EQ(version.Err, "");
}

TEST_F(CliUsageTest, DoubleDashLetsAnInputBeginWithADash) {
  const std::filesystem::path input = Path("-scan.ply");
  WriteBytes(input, MakeCloud(3, 3, false, LineBreaks::kLf));
  // Named relative to the scratch folder, so that the argument itself begins with the dash.
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const CliRun run = RunCli({"--", "-scan.ply"});
  std::filesystem::current_path(old_dir);
  EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Out, ResultLine("-scan.ply", OutcomeMessage(ConversionOutcome::kWritten)));
  EXPECT_TRUE(std::filesystem::exists(Path("-scan.dxf")));
}

// A name beginning with "-" reads as an option: the error says how to name such an input.
TEST_F(CliUsageTest, ADashedNameThatIsNoOptionGetsAHint) {
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  WriteBytes("-x.ply", MakeCloud(3, 3, false, LineBreaks::kLf));
  const std::vector<std::vector<std::string>> cases = {
      {"-x.ply"},
      {"-q", "-x.ply"},
      {"--pitch", "5", "-x.ply"},
      {"-x.ply", "other.ply"},
  };
  std::vector<CliRun> runs;
  for (const auto& args : cases) runs.push_back(RunCli(args));
  const CliRun value = RunCli({"--pitch", "-x.ply"});  // an option's value is no input
  std::filesystem::current_path(old_dir);
  for (const CliRun& run : runs) {
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("pelmora-cli: -x.ply is not an option; an INPUT whose name begins "
                            "with \"-\" needs \"--\" before it or \"./\" in front of it: "
                            "pelmora-cli -- -x.ply, or pelmora-cli ./-x.ply\n",
                            0),
              0u)
        << run.Err;
    EXPECT_TRUE(run.Err.ends_with(kTryHelp)) << run.Err;
  }
  EXPECT_EQ(value.ExitStatus, 2);
  EXPECT_EQ(value.Err.find("is not an option"), std::string::npos) << value.Err;
  EXPECT_FALSE(std::filesystem::exists(Path("-x.dxf")));
}

// A mistyped option is named as one; a name that exists and begins with "-" gets the hint above.
TEST_F(CliUsageTest, EachUsageErrorSaysWhatIsWrong) {
  const std::string a = Path("a.ply").string();
  WriteBytes(a, MakeCloud(3, 1, false, LineBreaks::kLf));
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{"--quite", a}, "pelmora-cli: unknown option --quite"},
      {{"-x", a}, "pelmora-cli: unknown option -x"},
      {{"--pitch", "abc", a}, "pelmora-cli: the pitch \"abc\" is not a number"},
      {{"-"}, "pelmora-cli: reading standard input (\"-\") needs -o to name the DXF"},
      {{"/dev/null"}, "pelmora-cli: /dev/null is not a regular file: name its DXF with -o"},
      {{"--read", "xyz", a},
       "pelmora-cli: --read xyz: the kinds are window, ply, table, las, laz, e57 and any"},
      {{"--any-ply", "--read", "las", a},
       "pelmora-cli: --any-ply is --read ply, which --read las contradicts"},
      // CLI11's findings, in the program's words and with the option as it was typed.
      {{"-j", "abc", a}, "pelmora-cli: -j: 'abc' is not a number of jobs from 1 to 4096"},
      {{"-qj0", a}, "pelmora-cli: -j: '0' is not a number of jobs from 1 to 4096"},
      {{"--jobs=4097", a}, "pelmora-cli: --jobs: '4097' is not a number of jobs from 1 to 4096"},
      {{a, "--pitch"}, "pelmora-cli: --pitch needs a value"},
      {{a, "-o"}, "pelmora-cli: -o needs a value"},
      {{"--output", "x.dxf", "-o", "y.dxf", a},
       "pelmora-cli: -o is given more than once; give it once"},
      {{}, "pelmora-cli: no INPUT to convert"},
      {{"-q"}, "pelmora-cli: no INPUT to convert"},
      {{"--output=", "b.dxf", a}, "pelmora-cli: --output needs a value"},
      {{"--read=", a}, "pelmora-cli: --read needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), c.first_line);
  }
}

// Within 80 columns, whatever width the terminal claims: every line, the descriptions'
// continuations too, at most 79 characters (all of them narrow).
TEST_F(CliUsageTest, HelpFitsEightyColumns) {
  for (const char* columns : {"COLUMNS=80", "COLUMNS=200", "COLUMNS=20"}) {
    SCOPED_TRACE(columns);
    const CliRun help = RunCli({"--help"}, {columns});
    ASSERT_EQ(help.ExitStatus, 0);
    std::size_t start = 0;
    while (start < help.Out.size()) {
      const std::size_t end = help.Out.find('\n', start);
      ASSERT_NE(end, std::string::npos) << "the help ends with a line break";
      EXPECT_LE(end - start, 79u) << help.Out.substr(start, end - start);
      start = end + 1;
    }
  }
}

// "-" reads standard input, a file or a pipe, into the DXF that -o names.
TEST_F(CliUsageTest, ADashReadsStandardInput) {
  const std::filesystem::path input = Path("a.ply");
  WriteBytes(input, MakeCloud(500, 9, false, LineBreaks::kCrLf));
  const std::string want = ConvertInMemory(input, DefaultCliOptions());
  for (const bool any_ply : {false, true}) {
    SCOPED_TRACE(any_ply ? "--any-ply" : "the window's reading");
    std::vector<std::string> args = {"-o", Path("out.dxf").string(), "-"};
    if (any_ply) args.insert(args.begin(), "--any-ply");
    const CliRun run = RunCli(args, {}, input);
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Out, ResultLine("-", OutcomeMessage(ConversionOutcome::kWritten)));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("out.dxf")), want));
  }
}

// "--pitch=" gives the empty pitch text, which reads as the default; it takes no other argument.
TEST_F(CliUsageTest, AnEmptyPitchAfterTheEqualsSignIsEmpty) {
  const std::filesystem::path input = Path("a.ply");
  WriteBytes(input, MakeCloud(50, 4, false, LineBreaks::kLf));
  ConversionOptions options = DefaultCliOptions();
  options.Choices.PitchText = u"";
  const std::string want = ConvertInMemory(input, options);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--pitch=", input.string()},
        std::vector<std::string>{"--pitch", "", input.string()}}) {
    SCOPED_TRACE(args[0]);
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Out, ResultLine(input, OutcomeMessage(ConversionOutcome::kWritten)));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("a.dxf")), want));
  }
  // After "--" it is a name like any other.
  const CliRun run = RunCli({"--", "--pitch=", input.string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out.rfind("--pitch=: ", 0), 0u) << run.Out;
}

}  // namespace
}  // namespace pelmora::cli_test
