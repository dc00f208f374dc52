// Text into a Windows console, as UTF-16: for the twins that run only on Windows.
#pragma once

#include <windows.h>

#include <string_view>

namespace pelmora::cli {

// Whether `handle` is a console's.
inline bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Writes the UTF-8 `text` into the console `handle` as UTF-16. Returns 0 or the system's error.
int WriteToConsole(HANDLE handle, std::string_view text);

}  // namespace pelmora::cli
