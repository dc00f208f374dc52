/*
 * Sends lines and progress text to a console as UTF-16, or to a file or pipe through the C
 * library. WriteLine and WriteText pick the route on each call by looking at the stream's handle.
 * A failure in WriteLine is left in a per-thread variable, so LastWriteError has to be asked on
 * the same thread.
 */
#include "cli/terminal.h"

#include <io.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cli/console_windows.h"
#include "conversion/messages/utf_windows.h"

namespace pelmora::cli {
namespace {

// A console line that succeeds sets this to 0; a successful line to a file or pipe leaves the
// earlier value standing.
thread_local int last_write_error = 0;

HANDLE HandleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}

}  // namespace

int WriteToConsole(HANDLE handle, std::string_view text) {
  const std::wstring wide = ToWide(text);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 16384));
    // Success with nothing written counts as a failure too: the rest would not shrink and the loop
    // would never end.
    if (!::WriteConsoleW(handle, rest.data(), size, &written, nullptr) || written == 0) {
      const DWORD error = ::GetLastError();
      return error != 0 ? static_cast<int>(error) : ERROR_WRITE_FAULT;
    }
    rest.remove_prefix(written);
  }
  return 0;
}

bool IsTerminal(std::FILE* stream) { return IsConsole(HandleOf(stream)); }

bool WriteLine(std::FILE* stream, std::string_view line) {
  const HANDLE handle = HandleOf(stream);
  if (IsConsole(handle)) {
    // The console write goes round the C library's buffer, so bytes still in it must go out first
    // to keep their order.
    std::fflush(stream);
    last_write_error = WriteToConsole(handle, std::string(line) + "\n");
    return last_write_error == 0;
  }
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
                       std::fputc('\n', stream) != EOF;
  if (std::fflush(stream) == 0 && written && !std::ferror(stream)) return true;
  // The C run-time keeps the system's own error beside errno.
  last_write_error = _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_WRITE_FAULT;
  return false;
}

void WriteText(std::FILE* stream, std::string_view text) {
  const HANDLE handle = HandleOf(stream);
  if (IsConsole(handle)) {
    std::fflush(stream);
    WriteToConsole(handle, text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int LastWriteError() { return last_write_error; }

bool IsBrokenPipe(int error) { return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE; }

}  // namespace pelmora::cli
