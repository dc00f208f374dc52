// pelmora-cli: converts ASCII PLY point clouds into DXF R12 drawings without a window, with the
// same run, the same file decoding and the same user settings as the window.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/interruption.h"
#include "cli/standard_output_drawing.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/language.h"
#include "conversion/run/conversion_options.h"

namespace {

// A standard stream the caller closed gets /dev/null opened for reading in its place: no file
// opened later can take its number (result lines must never land in a DXF), and writing to it
// fails, so lost result lines are noticed.
void FillClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDONLY);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelmora;
  FillClosedStandardStreams();  // before anything opens a file
  // The system's error texts (a file that cannot be opened) in the user's language. Numbers
  // keep the "C" rules: the engine takes its separator as an argument.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // Our own lines in the message locale's language: Japanese under Japanese and C, as always.
  texts::SetLanguage(texts::LanguageFromEnvironment());
  // A reader that closes our standard output (| head -1) must not kill a conversion half way;
  // the remaining inputs are still converted.
  std::signal(SIGPIPE, SIG_IGN);
  // Before any thread starts: Ctrl+C, SIGTERM, SIGHUP and SIGQUIT must find no temporary left
  // behind.
  cli::WatchForInterruption();

  cli::CommandLine command_line;
  int exit_status = cli::kExitUsage;
  const ProcessSettings process = ProcessSettingsFromEnvironment();
  if (!cli::ParseCommandLine(argc, argv, process.Format, command_line, exit_status)) {
    return exit_status;
  }

  cli::Batch batch = cli::MakeBatch(command_line, process);
  if (command_line.Output == cli::kStandardOutputName) {
    batch.OutputDescriptor = cli::TakeStandardOutputForDrawing();
  }
  batch.ShowProgress = !command_line.Quiet && isatty(STDERR_FILENO) == 1;

  return cli::RunBatch(batch) ? cli::kExitAllWritten : cli::kExitSomeNotWritten;
}
