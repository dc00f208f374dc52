#include "cli/interruption.h"

#include <io.h>
#include <windows.h>

#include <string>

#include "cli/console_windows.h"
#include "cli/interrupted_inputs.h"
#include "conversion/files/temporary_files.h"

namespace pelmora::cli {
namespace {

void WriteAll(HANDLE handle, std::string_view text) {
  if (IsConsole(handle)) {
    WriteToConsole(handle, text);
    return;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

// Runs on a thread of its own that Windows starts for the event. The other threads go on until
// the process ends, but none creates, renames or prints about an input any more: the locks
// taken here are never given back. The exit status is that of the signals on Linux: 130 for
// Ctrl+C and Ctrl+Break, 129 (a hang-up) for a console closed or a session ending.
BOOL WINAPI EndOnConsoleEvent(DWORD event) {
  UINT status;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      status = 130;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      status = 129;
      break;
    default:
      return FALSE;
  }
  RemoveTemporaryFilesForExit();
  const InterruptionReport report = TakeInterruptionReport();
  for (const InterruptionReport::Line& line : report.Lines) {
    WriteAll(reinterpret_cast<HANDLE>(::_get_osfhandle(line.ToStandardOutput ? 1 : 2)), line.Text);
  }
  ::ExitProcess(static_cast<UINT>(ExitStatusOf(report, static_cast<int>(status))));
}

}  // namespace

// Console events wait for no mask: before the handler is set, one ends the program at once.
void HoldInterruptions() {}

// A program started with Ctrl+C ignored (a new process group, "start /b") is not called for it
// and keeps ignoring it; Ctrl+Break and closing still reach it.
void WatchForInterruption() {
  SetReportErasesTerminalLine(IsConsole(reinterpret_cast<HANDLE>(::_get_osfhandle(2))));
  ::SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE);
}

}  // namespace pelmora::cli
