// The options of pelmora-cli, read from its arguments. Defaults match the window's initial
// state: both flips and the mesh on, the pitch "50.0".
#pragma once

#include <string>
#include <vector>

#include "conversion/run/conversion_options.h"

namespace pelmora::cli {

struct CommandLine {
  std::vector<std::string> Inputs;  // in the order given; a file may appear twice
  std::string Output;               // empty: each output goes beside its input
  UserChoices Choices;               // the pitch as typed, read later with the user's separator
  unsigned Jobs = 0;               // 0: one per core
  bool Quiet = false;
  bool AnyPly = false;  // also read PLY files the window refuses: binary, comments, any properties
};

// Exit statuses of the program.
inline constexpr int kExitAllWritten = 0;
inline constexpr int kExitSomeNotWritten = 1;
inline constexpr int kExitUsage = 2;

// Fills `command_line` and returns true when the conversions should run. Otherwise it has
// printed help or version (to standard output, `exit_status` 0) or a usage error with a short
// usage text (to standard error, `exit_status` kExitUsage), and returns false.
bool ParseCommandLine(int argc, char** argv, CommandLine& command_line, int& exit_status);

}  // namespace pelmora::cli
