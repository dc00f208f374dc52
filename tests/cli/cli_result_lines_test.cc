// What pelmora-cli prints besides the drawing: result lines that a lost standard output or an
// odd name cannot corrupt, and notes on what an input's text lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "tests/cli/cli_environment.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/test_clouds.h"

extern char** environ;

namespace pelmora::cli_test {
namespace {

const std::u16string kWritten = OutcomeMessage(ConversionOutcome::kWritten);

enum class LostOutput { kClosed, kFullDisk, kReaderGone };

// Runs pelmora-cli with a standard output that cannot be written; returns its exit status (minus
// the signal's number when a signal ended it) and sets `err` to its standard error.
int RunWithLostOutput(const std::vector<std::string>& args, LostOutput output, std::string& err) {
  std::vector<std::string> argv_text{PELMORA_CLI_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
  const int err_fd = mkstemp(err_name);
  int pipe_fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  switch (output) {
    case LostOutput::kClosed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case LostOutput::kFullDisk:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case LostOutput::kReaderGone:
      EXPECT_EQ(pipe(pipe_fds), 0);
      close(pipe_fds[0]);  // as `| head -0` would
      posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
      break;
  }
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  close(err_fd);
  err = ReadBytes(err_name);
  unlink(err_name);
  if (spawned == 0 && WIFSIGNALED(status)) return -WTERMSIG(status);
  return spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CliResultLinesTest : public CliTest {};

TEST_F(CliResultLinesTest, ALostStandardOutputEndsWithStatusOneAfterEveryInput) {
  const std::string worked = MakeCloud(5, 1, false, LineBreaks::kLf);
  const struct {
    const char* name;
    LostOutput output;
    int error_number;
  } cases[] = {
      {"closed", LostOutput::kClosed, EBADF},
      {"/dev/full", LostOutput::kFullDisk, ENOSPC},
      {"a pipe without reader", LostOutput::kReaderGone, EPIPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-j", "2"};
    for (const char* name : {"a", "b", "c"}) {
      std::filesystem::remove(Path(std::string(name) + ".dxf"));
      WriteBytes(Path(std::string(name) + ".ply"), worked);
      args.push_back(Path(std::string(name) + ".ply").string());
    }
    std::string err;
    // A reader gone ends the program as it ends coreutils, by SIGPIPE without a word (see
    // CliBatchTest for SIGPIPE ignored); every other loss is said, with status 1.
    const bool pipe_end = c.output == LostOutput::kReaderGone;
    EXPECT_EQ(RunWithLostOutput(args, c.output, err), pipe_end ? -SIGPIPE : 1);
    EXPECT_EQ(err, pipe_end ? ""
                            : "pelmora-cli: " +
                                  ToUtf8(texts::ResultLinesLost(SystemErrorText(c.error_number))) +
                                  "\n");
    for (const char* name : {"a", "b", "c"}) {
      EXPECT_TRUE(std::filesystem::exists(Path(std::string(name) + ".dxf"))) << name;
    }
    // Not a file opened later in standard output's place: the drawings hold only drawings.
    EXPECT_EQ(ReadBytes(Path("a.dxf")).substr(0, 3), "  0");
  }
}

// Control characters in a name are shown as C escapes, so one input is always one line.
TEST_F(CliResultLinesTest, ControlCharactersInNamesAreEscaped) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"new\nline.ply", "new\\nline.ply"},
      {"tab\t\r.ply", "tab\\t\\r.ply"},
      {"esc\x1B[31m.ply", "esc\\x1B[31m.ply"},
      {"back\\slash.ply", "back\\\\slash.ply"},
      {"c1\xC2\x9B.ply", "c1\\u009B.ply"},
      {"latin1\xE9.ply", "latin1\\xE9.ply"},
      {"日本語.ply", "日本語.ply"},
  };
  const std::string dir = dir_.string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::filesystem::path input = dir_ / c.name;
    WriteBytes(input, MakeCloud(3, 2, false, LineBreaks::kLf));
    const CliRun run = RunCli({input.string()});
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Out, dir + "/" + c.shown + ": " + ToUtf8(kWritten) + "\n");
  }
  // A name inside a message is escaped too.
  const CliRun run = RunCli({(dir_ / "gone\n.ply").string()});
  EXPECT_EQ(run.ExitStatus, 1);
  const std::string shown = dir + "/gone\\n.ply";
  EXPECT_EQ(run.Err, "pelmora-cli: " + shown + ": " +
                         ToUtf8(DisplayedMessage(
                             texts::CannotOpenFile(FromUtf8(shown), SystemErrorText(ENOENT)))) +
                         "\n");
}

// What the window's text box drops is dropped here too, but said on standard error; the
// drawing and the status are those of the run.
TEST_F(CliResultLinesTest, TextCutByAU0000OrALongLineIsNoted) {
  const std::string header = PlyHeader(3);
  const std::string longer(5000, ' ');
  // Each text holds fewer vertices than its header's three, which is noted last.
  const auto fewer = [](std::uint64_t read) {
    return "{input}: " + ToUtf8(texts::NoteAtLine(3, texts::FewerVerticesThanDeclared(3, read))) +
           "\n";
  };
  const struct {
    const char* name;
    std::string text;
    std::string notes;
  } cases[] = {
      {"nul.ply", header + "1 2 3\n4 5 6" + std::string(1, '\0') + "7 8 9\n",
       ": " + ToUtf8(texts::NoteAtLine(9, texts::kTextEndsAtNul)) + "\n" + fewer(2)},
      {"long.ply", header + "1 2 3" + longer + "\n" + longer + "\n4 5 6\n" + longer + "\n",
       ": " + ToUtf8(texts::NoteAtLine(8, texts::LongLinesCut(3))) + "\n" + fewer(2)},
      {"both.ply", header + "1 2 3 " + longer + "\n" + std::string(1, '\0'),
       ": " + ToUtf8(texts::NoteAtLine(8, texts::LongLinesCut(1))) +
           "\n"
           "{input}: " +
           ToUtf8(texts::NoteAtLine(9, texts::kTextEndsAtNul)) + "\n" + fewer(1)},
      {"plain.ply", header + "1 2 3\n4 5 6\n7 8 9\n", ""},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(c.name) + ", jobs " + jobs);
      const std::filesystem::path input = Path(c.name);
      WriteBytes(input, c.text);
      const CliRun run = RunCli({"-j", jobs, input.string()});
      EXPECT_EQ(run.ExitStatus, 0);
      EXPECT_EQ(run.Out, ResultLine(input, kWritten));
      std::string notes = c.notes.empty() ? "" : "pelmora-cli: " + input.string() + c.notes;
      for (std::size_t at; (at = notes.find("{input}")) != std::string::npos;) {
        notes.replace(at, 7, "pelmora-cli: " + input.string());
      }
      EXPECT_EQ(run.Err, notes);
      EXPECT_TRUE(SameBytes(ReadBytes(OutputFileName(input.string())),
                            ConvertInMemory(input, DefaultCliOptions())));
    }
  }
}

// What the drawing holds that the input did not quite say is noted on standard error, though the
// window does it silently: coordinates that are no numbers read as 0, fewer vertices than the
// header declares, and (with --any-ply) a vertex too long for a line of the window's text. The
// drawing and the status are those of the run.
TEST_F(CliResultLinesTest, WhatTheRunReadsDifferentlyIsNoted) {
  const std::string word = std::string(4999, '0') + "7";  // 7, but too long for a line
  const struct {
    const char* name;
    bool any_ply;
    std::string text;
    std::string notes;
  } cases[] = {
      {"words.ply", false, PlyHeader(4) + "1 2 3\n1 x 3\n4 5 y\nz 5 6\n",
       ToUtf8(texts::NoteAtLine(9, texts::CoordinatesNotNumbers(3)))},
      {"short.ply", false, PlyHeader(5) + "1 2 3\n4 5\n6 7 8\n",
       ToUtf8(texts::NoteAtLine(3, texts::FewerVerticesThanDeclared(5, 2)))},
      {"both.ply", false, PlyHeader(9) + "1 2 3\n\"4\" 5 six\n",
       ToUtf8(texts::NoteAtLine(9, texts::CoordinatesNotNumbers(1))) + "\n{input}: " +
           ToUtf8(texts::NoteAtLine(3, texts::FewerVerticesThanDeclared(9, 2)))},
      {"long_word.ply", true,
       "ply\nformat ascii 1.0\ncomment x\nelement vertex 3\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n1 2 3\n" + word + " 5 6\n4 5 " + word +
           "\n",
       ToUtf8(texts::NoteAtVertex(2, texts::LongVertexLinesCut(2)))},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(c.name) + ", jobs " + jobs);
      const std::filesystem::path input = Path(c.name);
      WriteBytes(input, c.text);
      std::vector<std::string> args = {"-j", jobs, input.string()};
      if (c.any_ply) args.insert(args.begin(), "--any-ply");
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.ExitStatus, 0);
      EXPECT_EQ(run.Out, ResultLine(input, kWritten));
      std::string notes = "pelmora-cli: " + input.string() + ": " + c.notes + "\n";
      for (std::size_t at; (at = notes.find("{input}")) != std::string::npos;) {
        notes.replace(at, 7, "pelmora-cli: " + input.string());
      }
      EXPECT_EQ(run.Err, notes);
    }
  }
}

// An input named relative to the current folder is named in full by its open error, as the
// window names the file it could not open.
TEST_F(CliResultLinesTest, OpenErrorsNameTheFullPath) {
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const CliRun run = RunCli({"./missing.ply"});
  const CliRun below = RunCli({"sub/../missing.ply"});
  std::filesystem::current_path(old_dir);
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Err, "pelmora-cli: ./missing.ply: " +
                         ToUtf8(OpenFailure(dir_.string() + "/missing.ply", ENOENT)) + "\n");
  // ".." is kept: it may lead through a symbolic link elsewhere than its text says.
  EXPECT_EQ(below.Err, "pelmora-cli: sub/../missing.ply: " +
                           ToUtf8(OpenFailure(dir_.string() + "/sub/../missing.ply", ENOENT)) +
                           "\n");
}

// The lines are in the message locale's language, as a GNU tool's: Japanese under Japanese,
// English under C, POSIX, C.UTF-8, none set and any other, with the system's reason in that
// locale's language and no blank after it. Whatever locales this machine has, the expected
// texts are made in the program's own environment.
TEST_F(CliResultLinesTest, ResultLinesFollowTheMessageLocale) {
  const std::filesystem::path missing = Path("missing.ply");
  const std::string english_start = "Cannot open file " + missing.string() + ": ";
  const struct {
    std::vector<std::string> env;
    bool english;
  } rows[] = {
      {{"LC_ALL=C.UTF-8", "LANG=ja_JP.UTF-8"}, true},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=C"}, true},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=POSIX"}, true},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG="}, true},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, false},
      {{"LC_ALL=", "LC_MESSAGES=ja_JP.UTF-8", "LANG=C"}, false},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, true},
      {{"LC_ALL=", "LC_MESSAGES=en_US.UTF-8", "LANG=ja_JP.UTF-8"}, true},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8", "LANGUAGE=en"}, true},
      {{"LC_ALL=C", "LANGUAGE=ja"}, true},  // LANGUAGE does not count under C
  };
  for (const auto& row : rows) {
    std::string shown;
    for (const auto& variable : row.env) shown += variable + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> env = row.env;
    for (const char* name : {"LC_ALL=", "LC_MESSAGES=", "LANGUAGE="}) {
      bool given = false;
      for (const auto& variable : env) given = given || variable.rfind(name, 0) == 0;
      if (!given) env.push_back(name);
    }
    // The system's reason in the locale the program runs in, whichever locales this machine
    // has: a Japanese one gives the C library's Japanese reason.
    const std::string expected =
        ToUtf8(InCliEnvironment(env, [&] { return OpenFailure(missing, ENOENT); }));
    const CliRun run = RunCli({missing.string()}, env);
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Out, "");
    const std::string line = run.Err.substr(0, run.Err.find('\n'));
    const std::string start = "pelmora-cli: " + missing.string() + ": ";
    ASSERT_EQ(line.rfind(start, 0), 0u) << line;
    const std::string message = line.substr(start.size());
    EXPECT_EQ(message, expected);
    EXPECT_EQ(message.rfind(english_start, 0) == 0, row.english) << message;
    EXPECT_NE(message.back(), ' ');
  }
}

}  // namespace
}  // namespace pelmora::cli_test
