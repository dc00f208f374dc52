// `Pelmora --help` and `Pelmora --version` answer on the terminal, before any window system is
// asked for: they work over ssh and in scripts, with no display.
#pragma once

#include <optional>
#include <string>

namespace pelmora {

// What to print for the command line `argv` (argc words, the program's name first), or nothing
// when the window is to start: only "--help" (or "-h") and "--version" as the first word answer.
std::optional<std::string> TerminalAnswer(int argc, const char* const* argv);

}  // namespace pelmora
