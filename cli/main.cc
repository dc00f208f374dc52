// pelmora-cli: converts ASCII PLY point clouds into DXF R12 drawings without a window, with the
// same run, the same file decoding and the same user settings as the window.
#include <sched.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <thread>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "conversion/code_page.h"
#include "conversion/errors.h"
#include "conversion/format_settings.h"

namespace {

// The cores this process may run on (a container or taskset may grant fewer than exist).
unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelmora;
  // The system's error texts (a file that cannot be opened) in the user's language. Numbers
  // keep the "C" rules: the engine takes its separator as an argument.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // A reader that closes our standard output (| head -1) must not kill a conversion half way;
  // the remaining inputs are still converted.
  std::signal(SIGPIPE, SIG_IGN);

  cli::CommandLine command_line;
  int exit_status = cli::kExitUsage;
  if (!cli::ParseCommandLine(argc, argv, command_line, exit_status)) return exit_status;

  cli::Batch batch;
  batch.Inputs = command_line.Inputs;
  for (const std::string& input : batch.Inputs) {
    batch.Outputs.push_back(command_line.Output.empty() ? OutputFileName(input)
                                                        : command_line.Output);
  }
  batch.Options.FlipY = command_line.FlipY;
  batch.Options.FlipZ = command_line.FlipZ;
  batch.Options.MakeMesh = command_line.MakeMesh;
  batch.Options.PitchText = FromUtf8(command_line.PitchText);
  batch.Options.Settings = FormatSettingsFromLocale("");
  batch.Options.CodePage = LegacyCodePageForLocale(UserCtypeLocaleName());
  batch.Jobs = command_line.Jobs != 0 ? command_line.Jobs : UsableCores();
  batch.ShowProgress = !command_line.Quiet && isatty(STDERR_FILENO) == 1;
  batch.AnyPly = command_line.AnyPly;

  return cli::RunBatch(batch) ? cli::kExitAllWritten : cli::kExitSomeNotWritten;
}
