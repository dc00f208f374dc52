#include <windows.h>

#include <cstdio>

#include "app/terminal_output.h"

namespace pelmora {

// A program of the graphical subsystem is given no console: started from one, with its output
// going nowhere else, it writes to the console of the program that started it.
bool PrintOnTerminal(const std::string& answer) {
  if (::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN &&
      ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (std::freopen("CONOUT$", "w", stdout) == nullptr) return false;
  }
  return std::fputs(answer.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace pelmora
