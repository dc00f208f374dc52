/*
 * Flushes at once, so a write error held back by buffering also returns false.
 */
#include <cstdio>

#include "app/terminal_output.h"

namespace pelmora {

bool PrintOnTerminal(const std::string& answer) {
  return std::fputs(answer.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace pelmora
