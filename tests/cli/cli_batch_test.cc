// Batches: one line per input in the order given, whatever fails, and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <set>

#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/text/text_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

// Runs the command-line converter on PLY files written for each test and compares its exit status,
// output text and resulting DXF files with expected ones. Most tests follow one path: write
// inputs, call RunCli, then build the wanted standard output from ResultLine in the order of the
// arguments. Drawings are compared with golden files or with what ConvertInMemory gives for the
// same input, so a command-line run is held to the in-process conversion. The last test starts the
// program itself with posix_spawn, passing on environ, because it needs a standard output that
// nobody reads.
extern char** environ;

namespace pelmora::cli_test {
namespace {

// The header declares two vertices and two data lines follow, so this input converts without
// complaint; tests that need a plain good file share it.
const std::string kWorkedExample =
    "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
    "property float z\nend_header\n10.5 -20.25 300.125\n-120 40 12\n";

// Both texts come from the program's own message table, so a change of wording there does not
// break these tests.
const std::u16string kWritten = OutcomeMessage(ConversionOutcome::kWritten);
const std::u16string kRefused = OutcomeMessage(ConversionOutcome::kRefused);

class CliBatchTest : public CliTest {};

TEST_F(CliBatchTest, WorkedExampleGivesTheGoldenDrawing) {
  const std::filesystem::path input = Path("example.ply");
  WriteBytes(input, kWorkedExample);
  const struct {
    std::vector<std::string> options;
    const char* golden;
  } cases[] = {
      {{"--no-mesh"}, "worked_example_mesh_off.dxf"},
      {{}, "worked_example_mesh_on.dxf"},
  };
  // Both rounds write example.dxf from the same input, so the second must replace the first one's
  // drawing to match its own golden file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::vector<std::string> args = c.options;
    args.push_back(input.string());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Out, ResultLine(input, kWritten));
    EXPECT_EQ(run.Err, "");  // not a terminal: no progress
    const std::string golden = ReadBytes(std::filesystem::path(PELMORA_TEST_DATA_DIR) / c.golden);
    // An empty golden text would match an empty drawing, so the test stops here before comparing.
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(SameBytes(ReadBytes(Path("example.dxf")), golden));
  }
}

TEST_F(CliBatchTest, EachInputGetsOneLineInOrderAndAnyFailureGivesOne) {
  const std::filesystem::path good = Path("room.ply");
  const std::filesystem::path missing = Path("missing.ply");
  const std::filesystem::path refused = Path("binary.ply");
  const std::filesystem::path folder = Path("scans.ply");
  const std::filesystem::path big = Path("big.v2.ply");
  WriteBytes(good, kWorkedExample);
  // A text with a byte-order mark is no PLY file's bytes: the window's reading refuses it.
  WriteBytes(refused,
             "\xEF\xBB\xBFply\nformat binary_little_endian 1.0\nelement vertex 1\n"
             "property float x\nproperty float y\nproperty float z\nend_header\n\x01\x02\x03");
  std::filesystem::create_directory(folder);
  WriteBytes(big, MakeCloud(20000, 7, true, LineBreaks::kCrLf));

  // Written drawings on standard output, failures on standard error, each in the order given.
  const std::string expected = ResultLine(good, kWritten) + ResultLine(big, kWritten) +
                               ResultLine(good, kWritten);  // given twice: converted twice
  const std::string expected_failures = FailureLine(missing, OpenFailure(missing, ENOENT)) +
                                        FailureLine(refused, kRefused) +
                                        FailureLine(folder, OpenFailure(folder, EISDIR));

  const std::string want_good = ConvertInMemory(good, DefaultCliOptions());
  const std::string want_big = ConvertInMemory(big, DefaultCliOptions());
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove(Path("room.dxf"));
    std::filesystem::remove(Path("big.v2.dxf"));
    const CliRun run = RunCli({"-j", jobs, good.string(), missing.string(), refused.string(),
                               folder.string(), big.string(), good.string()});
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Out, expected);
    // Its odd lines include some too long to keep, and fields that are no numbers; the notes
    // on those are checked on their own elsewhere.
    EXPECT_EQ(run.Err.rfind(expected_failures + LongLineNote(big), 0), 0u) << run.Err;
    EXPECT_TRUE(SameBytes(ReadBytes(Path("room.dxf")), want_good));
    EXPECT_TRUE(SameBytes(ReadBytes(Path("big.v2.dxf")), want_big));
    EXPECT_FALSE(std::filesystem::exists(Path("binary.dxf")));
    EXPECT_FALSE(std::filesystem::exists(Path("missing.dxf")));
    EXPECT_FALSE(std::filesystem::exists(Path("scans.dxf")));
  }
}

// -q prints only the inputs that were not written, on standard error as always.
TEST_F(CliBatchTest, QuietPrintsOnlyWhatWasNotWritten) {
  const std::filesystem::path good = Path("room.ply");
  const std::filesystem::path missing = Path("missing.ply");
  WriteBytes(good, kWorkedExample);
  const CliRun run = RunCli({"-q", good.string(), missing.string(), good.string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, FailureLine(missing, OpenFailure(missing, ENOENT)));
  EXPECT_TRUE(std::filesystem::exists(Path("room.dxf")));
  const CliRun all_written = RunCli({"--quiet", good.string()});
  EXPECT_EQ(all_written.ExitStatus, 0);
  EXPECT_EQ(all_written.Out, "");
}

// Each error ends its input's run with the error box's text: a full stop is added after a
// message that ends in a letter or an ideograph, not after one that ends in a blank.
TEST_F(CliBatchTest, ErrorsAreReportedWithTheErrorBoxFullStop) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> options;
    std::u16string message;
  } cases[] = {
      {"zero_pitch.ply", kWorkedExample, {"--pitch", "0"}, EZeroDivide().Message() + u"."},
      {"flat_zero_pitch.ply", PlyHeader(1) + "1 0 1\n", {"--pitch", "0"},
       EInvalidOp().Message() + u"."},
      {"huge.ply", PlyHeader(1) + "1 1e400 1\n", {}, EOverflow().Message() + u"."},
      {"huge_pitch.ply", kWorkedExample, {"--pitch=1e400"}, EOverflow().Message() + u"."},
      {"bad_utf8.ply", "\xEF\xBB\xBF" + PlyHeader(1) + "1 2 3 \xC3\x28\n", {},
       EEncodingError().Message() + u"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path input = Path(c.name);
    WriteBytes(input, c.text);
    std::vector<std::string> args = c.options;
    args.push_back(input.string());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, FailureLine(input, c.message));
    EXPECT_FALSE(std::filesystem::exists(OutputFileName(input.string())));
  }
}

TEST_F(CliBatchTest, AnOutputIntoAMissingFolderIsReported) {
  const std::filesystem::path input = Path("room.ply");
  WriteBytes(input, kWorkedExample);
  const std::filesystem::path nowhere = Path("no-such-folder") / "room.dxf";
  const CliRun run = RunCli({"-o", nowhere.string(), input.string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Err, FailureLine(input, WriteFailure(ENOENT)));
  EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

TEST_F(CliBatchTest, AnOutputIntoAReadOnlyFolderIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::filesystem::path locked = Path("locked");
  std::filesystem::create_directory(locked);
  WriteBytes(locked / "scan.ply", kWorkedExample);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_exec);
  const CliRun run = RunCli({(locked / "scan.ply").string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Err, FailureLine(locked / "scan.ply", WriteFailure(EACCES)));
}

TEST_F(CliBatchTest, AFileWithoutReadPermissionIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  const std::filesystem::path input = Path("secret.ply");
  WriteBytes(input, kWorkedExample);
  std::filesystem::permissions(input, std::filesystem::perms::owner_write);
  const CliRun run = RunCli({input.string()});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Err, FailureLine(input, OpenFailure(input, EACCES)));
  EXPECT_FALSE(std::filesystem::exists(Path("secret.dxf")));
}

// Writing over a file the user handed in to be read would destroy it.
TEST_F(CliBatchTest, AnOutputThatWouldReplaceAnInputIsNotWritten) {
  const std::filesystem::path ply = Path("scan.ply");
  const std::filesystem::path dxf_input = Path("scan.dxf");  // also an input, and scan.ply's output
  WriteBytes(ply, kWorkedExample);
  WriteBytes(dxf_input, "0\r\nEOF\r\n");

  const CliRun self = RunCli({"-o", ply.string(), ply.string()});
  EXPECT_EQ(self.ExitStatus, 1);
  EXPECT_EQ(self.Err, FailureLine(ply, texts::OutputIsAnInput(FromUtf8(ply.string()))));
  EXPECT_TRUE(SameBytes(ReadBytes(ply), kWorkedExample));

  const CliRun other = RunCli({ply.string(), dxf_input.string()});
  EXPECT_EQ(other.ExitStatus, 1);
  EXPECT_EQ(other.Err,
            FailureLine(ply, texts::OutputIsAnInput(FromUtf8(dxf_input.string()))) +
                FailureLine(dxf_input, texts::OutputIsAnInput(FromUtf8(dxf_input.string()))));
  EXPECT_TRUE(SameBytes(ReadBytes(dxf_input), "0\r\nEOF\r\n"));
}

TEST_F(CliBatchTest, ManyInputsAtOnceStillPrintInTheOrderGiven) {
  // Large files first, so that later small ones finish before them.
  std::vector<std::string> args = {"-j", "4"};
  std::string expected;
  // Parts 0 to 2 hold 30000 points and parts 3 to 11 hold 10. With four jobs, three can be busy
  // with the large files while the fourth finishes small ones, whose lines must then wait for part
  // 0's.
  for (int i = 0; i < 12; ++i) {
    const std::filesystem::path input = Path("part" + std::to_string(i) + ".ply");
    WriteBytes(input, MakeCloud(i < 3 ? 30000 : 10, static_cast<std::uint32_t>(i), false,
                                LineBreaks::kLf));
    args.push_back(input.string());
    expected += ResultLine(input, kWritten);
  }
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.ExitStatus, 0);
  EXPECT_EQ(run.Out, expected);
}

// A reader that closes standard output (| head -1) lets every input be converted, then ends the
// program as it ends coreutils: by SIGPIPE without a word, or, when the program was started
// with SIGPIPE ignored, with "Broken pipe" on standard error and status 1.
TEST_F(CliBatchTest, AReaderThatClosesStandardOutputDoesNotStopTheBatch) {
  std::set<std::filesystem::path> expected;
  std::vector<std::string> argv_text{PELMORA_CLI_PATH, "-j", "1"};
  for (const char* name : {"a", "b", "c"}) {
    WriteBytes(Path(std::string(name) + ".ply"), kWorkedExample);
    argv_text.push_back(Path(std::string(name) + ".ply").string());
    expected.insert(Path(std::string(name) + ".ply"));
    expected.insert(Path(std::string(name) + ".dxf"));
  }
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::filesystem::path err_path = NewTemporaryPath("pelmora-cli-err-");

  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE by default");
    for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) std::filesystem::remove(Path(name));
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);  // as `| head -0` would
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // An ignored signal stays ignored across exec, as under `trap '' PIPE`.
    const auto before = std::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    std::signal(SIGPIPE, before);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    if (ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_EQ(ReadBytes(err_path),
                "pelmora-cli: " + ToUtf8(texts::ResultLinesLost(SystemErrorText(EPIPE))) + "\n");
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
      EXPECT_EQ(ReadBytes(err_path), "");
    }
    std::set<std::filesystem::path> found;  // every DXF written, no temporary left behind
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) found.insert(entry.path());
    EXPECT_EQ(found, expected);
  }
  std::filesystem::remove(err_path);
}

}  // namespace
}  // namespace pelmora::cli_test
