// Where `Pelmora --help` and `--version` print: standard output, made to reach the terminal the
// program was started from.
#pragma once

#include <string>

namespace pelmora {

// Prints `answer` on standard output; false if it could not be written.
bool PrintOnTerminal(const std::string& answer);

}  // namespace pelmora
