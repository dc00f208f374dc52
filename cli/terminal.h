// Writing the program's lines to standard output and standard error: UTF-8 into a file or a
// pipe, and on Windows UTF-16 into a console, which shows any character whatever its code
// page.
#pragma once

#include <cstdio>
#include <string_view>

namespace pelmora::cli {

// Whether `stream` (stdout or stderr) is a terminal, or on Windows a console.
bool IsTerminal(std::FILE* stream);

// Writes `line` and a line break to `stream` and flushes it. False when the stream failed, now
// or before; LastWriteError() then tells why.
bool WriteLine(std::FILE* stream, std::string_view line);

// Writes `text` as it is and flushes it (the progress meter's redraws).
void WriteText(std::FILE* stream, std::string_view text);

// The system's error number of the failure WriteLine last reported on this thread.
int LastWriteError();

// Whether `error` (an errno; on Windows, a system error code) says that the reader of a pipe has
// gone.
bool IsBrokenPipe(int error);

}  // namespace pelmora::cli
