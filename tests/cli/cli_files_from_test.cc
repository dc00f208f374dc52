// --files-from LIST: the names a list holds, one a line, converted after the INPUTs.
#include <gtest/gtest.h>

#include "cli/files_from.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

namespace pelmora::cli_test {
namespace {

using cli::NamesOfList;
using namespace std::string_literals;  // lists with NUL bytes in them

class CliFilesFromTest : public CliTest {};

TEST(FilesFromListTest, EachLineIsOneNameAsItStands) {
  using Names = std::vector<std::string>;
  const struct {
    std::string list;
    Names names;
  } cases[] = {
      {"a.ply\nb.ply\n", {"a.ply", "b.ply"}},
      {"a.ply\nb.ply", {"a.ply", "b.ply"}},                              // no line feed at the end
      {"a.ply\r\nb.ply\r\n", {"a.ply", "b.ply"}},                        // written on Windows
      {"\n\na.ply\n\r\n\nb.ply\n\n", {"a.ply", "b.ply"}},                // empty lines passed over
      {" my scan.ply \n-x.ply\n-\n", {" my scan.ply ", "-x.ply", "-"}},  // blanks, dashes kept
      {"a\rb.ply\n", {"a\rb.ply"}},                                      // a CR inside stays
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9.ply\n",
       {"caf\xC3\xA9.ply"}},  // UTF-8 with its mark
      {"\xFF\xFE"
       "a\0.\0p\0l\0y\0\r\0\n\0\xE9\0\n\0"s,
       {"a.ply", "\xC3\xA9"}},  // PowerShell
      {"\xFE\xFF"
       "\0a\0\n\0\xE9"s,
       {"a", "\xC3\xA9"}},                     // UTF-16, big end first
      {"\xE9t\xE9.ply\n", {"\xE9t\xE9.ply"}},  // other bytes as they are
      {"", {}},
      {"\n\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    Names names{"first"};
    std::string problem;
    EXPECT_TRUE(NamesOfList(c.list, names, problem)) << problem;
    Names want{"first"};
    want.insert(want.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(names, want);
  }
}

TEST(FilesFromListTest, AListNoNameCanComeFromIsRefused) {
  const struct {
    std::string list;
    std::string problem;
  } cases[] = {
      {"a.ply\nb\0c.ply\n"s,
       "line 2 holds a NUL byte, which no name can (one name a line, not find's -print0)"},
      {"\xFF\xFE"
       "a\0b"s,
       "its UTF-16 ends in half a character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    std::vector<std::string> names;
    std::string problem;
    EXPECT_FALSE(NamesOfList(c.list, names, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

// The list's names are converted after the INPUTs, in order, as if they had been given so; the
// list may come from a file or from standard input.
TEST_F(CliFilesFromTest, TheListsNamesAreConvertedAfterTheInputs) {
  const std::string a = Path("a.ply").string();
  const std::string b = Path("b b.ply").string();
  const std::string c = Path("c.ply").string();
  WriteBytes(a, MakeCloud(3, 1, false, LineBreaks::kLf));
  WriteBytes(b, MakeCloud(3, 2, false, LineBreaks::kLf));
  WriteBytes(c, MakeCloud(3, 3, false, LineBreaks::kLf));
  const std::string list = Path("list.txt").string();
  WriteBytes(list, b + "\r\n\r\n" + c + "\r\n");
  const std::string want = ResultLine(a, OutcomeMessage(ConversionOutcome::kWritten)) +
                           ResultLine(b, OutcomeMessage(ConversionOutcome::kWritten)) +
                           ResultLine(c, OutcomeMessage(ConversionOutcome::kWritten));
  const CliRun from_file = RunCli({"-j", "2", a, "--files-from", list});
  EXPECT_EQ(from_file.ExitStatus, 0) << from_file.Err;
  EXPECT_EQ(from_file.Out, want);
  for (const char* dxf : {"a.dxf", "b b.dxf", "c.dxf"}) {
    EXPECT_TRUE(std::filesystem::exists(Path(dxf))) << dxf;
    std::filesystem::remove(Path(dxf));
  }
  const CliRun from_input = RunCli({"--files-from=-", a}, {}, list);
  EXPECT_EQ(from_input.ExitStatus, 0) << from_input.Err;
  EXPECT_EQ(from_input.Out, want);
  EXPECT_TRUE(std::filesystem::exists(Path("c.dxf")));

  // A name that is no file is a failed input like any other, in its place.
  WriteBytes(list, Path("missing.ply").string() + "\n" + c + "\n");
  const CliRun missing = RunCli({"-q", "--files-from", list});
  EXPECT_EQ(missing.ExitStatus, 1);
  EXPECT_NE(missing.Out.find("missing.ply"), std::string::npos) << missing.Out;
  EXPECT_EQ(missing.Out.find("c.ply"), std::string::npos) << missing.Out;

  // An empty list (a search that found nothing) converts nothing, and that is no failure.
  WriteBytes(list, "\n");
  const CliRun empty = RunCli({"--files-from", list});
  EXPECT_EQ(empty.ExitStatus, 0);
  EXPECT_EQ(empty.Out, "");
}

TEST_F(CliFilesFromTest, ListsThatCannotServeAreUsageErrors) {
  const std::string a = Path("a.ply").string();
  WriteBytes(a, MakeCloud(3, 1, false, LineBreaks::kLf));
  const std::string list = Path("list.txt").string();
  const std::string missing = Path("no-list.txt").string();
  const struct {
    std::string list_bytes;
    std::vector<std::string> args;
    std::string first_line;
    bool list_on_input = false;
  } cases[] = {
      {"", {"--files-from", missing}, "pelmora-cli: --files-from " + missing + ": "},
      {a + "\n" + a + "\n",
       {"-o", Path("out.dxf").string(), "--files-from", list},
       "pelmora-cli: --output takes a single INPUT; without it each DXF goes beside its input"},
      {"a\0b\n"s,
       {"--files-from", list},
       "pelmora-cli: --files-from " + list + ": line 1 holds a NUL byte"},
      {"-\n",
       {"--files-from", "-"},
       "pelmora-cli: standard input is the list of --files-from -, so no INPUT can be \"-\"",
       true},
      {"", {"--files-from"}, "pelmora-cli: --files-from needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    WriteBytes(list, c.list_bytes);
    const CliRun run = RunCli(c.args, {}, c.list_on_input ? list : std::string());
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind(c.first_line, 0), 0u) << run.Err;
    EXPECT_TRUE(run.Err.ends_with("Try 'pelmora-cli --help' for more information.\n")) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Path("a.dxf")));
    EXPECT_FALSE(std::filesystem::exists(Path("out.dxf")));
  }
}

}  // namespace
}  // namespace pelmora::cli_test
