#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace pelmora::cli {
namespace {

constexpr const char* kShortUsage =
    "Usage: pelmora-cli [options] INPUT...\n"
    "Run 'pelmora-cli --help' for the options.\n";

constexpr const char* kFooter =
    "Each INPUT (an ASCII PLY file; with --any-ply, any PLY file) is converted to a DXF R12\n"
    "drawing beside it, under the same name with the extension \".dxf\". One line per input is\n"
    "printed, in the order given: the input's path, \": \" and the outcome.\n"
    "Exit status: 0 when every input was written, 1 when any was not, 2 for a usage error.";

}  // namespace

bool ParseCommandLine(int argc, char** argv, CommandLine& command_line, int& exit_status) {
  CLI::App app{"Converts ASCII PLY point clouds into DXF R12 drawings.", "pelmora-cli"};
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("pelmora-cli ") + PELMORA_VERSION);

  bool no_flip_y = false;
  bool no_flip_z = false;
  bool no_mesh = false;
  int jobs = 0;
  app.add_flag("--no-flip-y", no_flip_y, "Keep Y as it is (by default Y is negated)");
  app.add_flag("--no-flip-z", no_flip_z, "Keep Z as it is (by default Z is negated)");
  app.add_flag("--no-mesh", no_mesh, "Leave out the grid of the reference frame");
  app.add_option("--pitch", command_line.PitchText,
                 "Grid pitch in millimetres, written with your locale's decimal separator")
      ->capture_default_str();
  app.add_option("-o,--output", command_line.Output,
                 "The DXF to write (only with a single INPUT)");
  app.add_option("-j,--jobs", jobs, "Inputs converted at once (default: one per core)")
      ->check(CLI::Range(1, 4096));
  app.add_flag("-q,--quiet", command_line.Quiet, "Show no progress on standard error");
  app.add_flag("--any-ply", command_line.AnyPly,
               "Also read the PLY files the window refuses (binary, comments, other properties)");
  app.add_option("INPUT", command_line.Inputs, "PLY files to convert")->required();

  try {
    app.parse(argc, argv);
    if (!command_line.Output.empty() && command_line.Inputs.size() > 1) {
      throw CLI::ValidationError(
          "--output takes a single INPUT; without it each DXF goes beside its input");
    }
  } catch (const CLI::CallForHelp& e) {
    exit_status = app.exit(e);
    return false;
  } catch (const CLI::CallForVersion& e) {
    exit_status = app.exit(e);
    return false;
  } catch (const CLI::ParseError& e) {
    std::cerr << "pelmora-cli: " << e.what() << "\n" << kShortUsage;
    exit_status = kExitUsage;
    return false;
  }

  command_line.FlipY = !no_flip_y;
  command_line.FlipZ = !no_flip_z;
  command_line.MakeMesh = !no_mesh;
  command_line.Jobs = static_cast<unsigned>(jobs);
  return true;
}

}  // namespace pelmora::cli
