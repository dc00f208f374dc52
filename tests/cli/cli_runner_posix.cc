#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "conversion/messages/language.h"
#include "tests/cli/cli_runner.h"

extern char** environ;

namespace pelmora::cli_test {
namespace {

// pelmora-cli runs in one known locale, whatever the user's: C's rules (English texts, as a GNU
// tool's under C, the full stop as decimal point) in UTF-8, which every system has; the lines it
// is expected to write are made in English too. A test about another locale names it. Expected
// error texts are the system's in that locale, as pelmora-cli shows them.
const bool kKnownLocale = [] {
  std::vector<std::string> locale_variables{"LANGUAGE"};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view variable(*e);
    if (variable.rfind("LC_", 0) == 0) {
      locale_variables.emplace_back(variable.substr(0, variable.find('=')));
    }
  }
  for (const std::string& name : locale_variables) unsetenv(name.c_str());
  setenv("LANG", "C.UTF-8", 1);
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  texts::SetLanguage(cli::kLanguageInCLocale);
  return true;
}();

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
              const std::filesystem::path& standard_input) {
  const std::filesystem::path& input = standard_input.empty() ? "/dev/null" : standard_input;
  char out_template[] = "/tmp/pelmora-cli-out-XXXXXX";
  char err_template[] = "/tmp/pelmora-cli-err-XXXXXX";
  const int out_fd = mkstemp(out_template);
  const int err_fd = mkstemp(err_template);
  EXPECT_TRUE(out_fd >= 0 && err_fd >= 0);

  std::vector<std::string> argv_text{PELMORA_CLI_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv_text, which must not grow or change until the
  // spawn.
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // A variable of `extra_env` takes the place of the one of the same name.
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view variable(*e);
    // The name keeps its "=", so an extra "LANG=C" replaces "LANG=de_DE" but leaves "LANGUAGE=de"
    // alone.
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
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  pid_t pid;
  // argv[0] is used as a path as it stands; posix_spawn does not search PATH.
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
  // Read by name, since a fresh open starts at byte 0, while the descriptors share their offset
  // with the child's.
  run.Out = ReadBytes(out_template);
  run.Err = ReadBytes(err_template);
  unlink(out_template);
  unlink(err_template);
  return run;
}

}  // namespace pelmora::cli_test
