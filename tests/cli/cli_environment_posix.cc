/*
 * Forks so that the variables, locale and language change in a child only, which sends its text
 * back through a pipe as UTF-8.
 */
#include "tests/cli/cli_environment.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "cli/command_line.h"
#include "cli/program_start.h"
#include "conversion/messages/language.h"
#include "conversion/messages/utf.h"

namespace pelmora::cli_test {

std::u16string InCliEnvironment(const std::vector<std::string>& extra_env,
                                const std::function<std::u16string()>& text) {
  int channel[2];
  if (pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    std::setlocale(LC_ALL, "C");  // as the program starts, whatever this process has set
    for (const std::string& variable : extra_env) {
      // Splits at the first '=', so "A=b=c" sets A to "b=c".
      const std::size_t equals = variable.find('=');
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    cli::PrepareProcess();
    texts::SetLanguage(texts::LanguageFromEnvironment(cli::kLanguageInCLocale));
    const std::string bytes = ToUtf8(text());
    std::size_t written = 0;
    // One write may take only part of the bytes.
    while (written < bytes.size()) {
      const ssize_t got = write(channel[1], bytes.data() + written, bytes.size() - written);
      if (got <= 0) _exit(1);
      written += static_cast<std::size_t>(got);
    }
    // _exit skips the exit handlers and stdio buffers inherited from the test process.
    _exit(0);
  }
  // While this copy of the write end stayed open, the read loop would never meet the end.
  close(channel[1]);
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  close(channel[0]);
  int status = 0;
  // Waited for only after reading: a child with more text than the pipe holds would block in
  // write.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the text could not be computed in the program's environment";
    return {};
  }
  return FromUtf8(bytes);
}

}  // namespace pelmora::cli_test
