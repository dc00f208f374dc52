// What pelmora-cli sets up before anything else, the way each platform needs it: its standard
// streams and locale, and its arguments as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace pelmora::cli {

// Call first in main, before anything opens a file. A standard stream the caller closed gets
// the null device, opened for reading, in its place: no file opened later can take its number
// (result lines must never land in a DXF), and writing to it fails, so lost result lines are
// noticed. On Linux, the system's error texts follow the user's language and a reader that
// closes standard output (| head -1) no longer ends the program, nor does a write past the
// file size limit (ulimit -f), which fails with its reason instead; on Windows, the standard
// streams are binary (a line ends in LF, a DXF keeps its CR LF) and a console shows the
// progress meter's escapes.
void PrepareProcess();

// Whether a reader that closed standard output ends the program without a word, as it ends a
// coreutils program: on Linux, when SIGPIPE was not ignored when the program started (a
// shell's pipe), which is what kills `seq` there; with SIGPIPE ignored, coreutils say "Broken
// pipe" and exit 1, and so does pelmora-cli. On Windows, always.
bool BrokenPipeIsQuiet();

// Ends the program, its conversions done, as the closed pipe would have ended a coreutils
// program: on Linux by SIGPIPE (the shell's status 141), on Windows with `exit_status`.
[[noreturn]] void EndAsClosedPipe(int exit_status);

// The program's arguments as UTF-8: on Linux as given, on Windows read from the UTF-16 command
// line, so that any name reaches the program whatever the ANSI code page lacks.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace pelmora::cli
