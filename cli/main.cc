// pelmora-cli: converts ASCII PLY point clouds into DXF R12 drawings without a window, with the
// same run, the same file decoding and the same user settings as the window.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/interruption.h"
#include "cli/program_start.h"
#include "cli/standard_output_drawing.h"
#include "cli/terminal.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/language.h"
#include "conversion/run/conversion_options.h"

int main(int argc, char** argv) {
  using namespace pelmora;
  cli::PrepareProcess();  // before anything opens a file
  // Before any thread starts: Ctrl+C, SIGTERM, SIGHUP and SIGQUIT must find no temporary left
  // behind. Held from here, they are acted on once the inputs they name are known.
  cli::HoldInterruptions();
  // Our own lines in the message locale's language, as a GNU tool's: Japanese under Japanese,
  // English under C and POSIX (the window keeps Japanese there).
  texts::SetLanguage(texts::LanguageFromEnvironment(cli::kLanguageInCLocale));

  cli::CommandLine command_line;
  int exit_status = cli::kExitUsage;
  const ProcessSettings process = ProcessSettingsFromEnvironment();
  std::vector<std::string> arguments = cli::ProgramArguments(argc, argv);
  std::vector<char*> argument_pointers;
  for (std::string& argument : arguments) argument_pointers.push_back(argument.data());
  if (!cli::ParseCommandLine(static_cast<int>(arguments.size()), argument_pointers.data(),
                             process.Format, command_line, exit_status)) {
    return exit_status;
  }

  cli::Batch batch = cli::MakeBatch(command_line, process);
  if (command_line.Output == cli::kStandardOutputName) {
    batch.OutputDescriptor = cli::TakeStandardOutputForDrawing();
  }
  // Once standard output is no drawing: an interruption may print result lines there.
  cli::ReportInterruptionFor(batch.Inputs, batch.PrintWritten);
  cli::WatchForInterruption();
  batch.ShowProgress = !command_line.Quiet && cli::IsTerminal(stderr);

  switch (cli::RunBatch(batch)) {
    case cli::BatchEnd::kAllWritten:
      return cli::kExitAllWritten;
    case cli::BatchEnd::kReaderGone:
      cli::EndAsClosedPipe(cli::kExitSomeNotWritten);
    case cli::BatchEnd::kSomeNotWritten:
      break;
  }
  return cli::kExitSomeNotWritten;
}
