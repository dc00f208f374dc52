#include "tests/cli/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "conversion/messages/errors.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/numbers/format_settings.h"
#include "conversion/text/locale_code_page.h"
#include "conversion/text/text_file.h"

extern char** environ;

namespace pelmora::cli_test {
namespace {

// Expected error texts are the system's in the user's language, as pelmora-cli shows them.
const bool kUserMessageLocale = [] {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  return true;
}();

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
              const std::filesystem::path& standard_input) {
  char out_template[] = "/tmp/pelmora-cli-out-XXXXXX";
  char err_template[] = "/tmp/pelmora-cli-err-XXXXXX";
  const int out_fd = mkstemp(out_template);
  const int err_fd = mkstemp(err_template);
  EXPECT_TRUE(out_fd >= 0 && err_fd >= 0);

  std::vector<std::string> argv_text{PELMORA_CLI_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // A variable of `extra_env` takes the place of the one of the same name.
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view variable(*e);
    const std::string_view name = variable.substr(0, variable.find('=') + 1);
    bool replaced = false;
    for (const std::string& extra : extra_env) replaced = replaced || extra.rfind(name, 0) == 0;
    if (!replaced) env_text.emplace_back(variable);
  }
  env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp;
  for (std::string& var : env_text) envp.push_back(var.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, standard_input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);

  CliRun run;
  EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
  if (spawned == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.ExitStatus = WEXITSTATUS(status);
  }
  close(out_fd);
  close(err_fd);
  run.Out = ReadBytes(out_template);
  run.Err = ReadBytes(err_template);
  unlink(out_template);
  unlink(err_template);
  return run;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte "
         << at << ":\n  actual:   " << ::testing::PrintToString(actual.substr(from, 80))
         << "\n  expected: " << ::testing::PrintToString(expected.substr(from, 80));
}

std::string ConvertInMemory(const std::filesystem::path& ply_path, ConversionOptions options) {
  char name[] = "/tmp/pelmora-in-memory-XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  close(fd);
  options.OutputPath = name;
  const std::u16string text = LoadTextFile(ply_path.string(), options.Process.CodePage);
  TextLineSource lines(text);
  EXPECT_EQ(RunConversion(lines, options), ConversionOutcome::kWritten) << ply_path;
  std::string bytes = ReadBytes(name);
  unlink(name);
  return bytes;
}

ConversionOptions DefaultCliOptions() {
  ConversionOptions options;
  options.Process.Format = FormatSettingsFromLocale("");
  options.Process.CodePage = LegacyCodePageForLocale(UserCtypeLocaleName());
  return options;
}

std::string ResultLine(const std::filesystem::path& path, std::u16string_view message) {
  return path.string() + ": " + ToUtf8(message) + "\n";
}

void CliTest::SetUp() {
  char name[] = "/tmp/pelmora-cli-test-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  dir_ = name;
}

void CliTest::TearDown() {
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(dir_, ignored);
}

std::string LongLineNote(const std::filesystem::path& ply_path) {
  const std::u16string text = LoadTextFile(ply_path.string(), DefaultCliOptions().Process.CodePage);
  std::uint64_t number = 0, first = 0, count = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find(u"\r\n", begin);
    if (end == std::u16string::npos) end = text.size();
    ++number;
    if (end - begin > 4096 && count++ == 0) first = number;
    begin = end + 2;
  }
  if (count == 0) return "";
  return ply_path.string() + ": " + ToUtf8(texts::NoteAtLine(first, texts::LongLinesCut(count))) +
         "\n";
}

}  // namespace pelmora::cli_test
