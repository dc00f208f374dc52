// Ending the program cleanly when it is interrupted (Ctrl+C, SIGTERM, SIGHUP): the temporary
// files of the conversions under way are removed, so every old output stays byte for byte as
// it was; one line on standard error names each input whose conversion had not ended; the
// exit status is 128 plus the signal's number (130, 143, 129). An input whose target already
// holds its new drawing when the interruption comes (it came during the commit) gets the result
// line of a written drawing instead, and an input whose conversion had ended gets its own
// result line, where it was not printed yet; when no input is left unconverted so, the exit
// status is the one the batch would have ended with. SIGQUIT (Ctrl+\) removes the temporaries
// too, then ends the program by its own default action, a core dump, without a word. (Only a
// file system without unnamed files has named temporaries to remove: see safe_output_file.h.)
// On Windows, where every temporary is named, a console's Ctrl+C, Ctrl+Break (130), closing or
// a session's end (129) do the same.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/convert_file.h"

namespace pelmora::cli {

// Blocks the four signals in this thread and in every thread started after it (on Windows:
// nothing). Call first in main, before any other thread exists: a signal that comes before
// WatchForInterruption waits for it. A signal that the program was started with ignored
// (nohup) stays ignored.
void HoldInterruptions();

// Starts the one thread that waits for the held signals (on Windows: takes the console's
// control events), once the inputs are known (ReportInterruptionFor), so that even a signal
// that came at the program's start names them.
void WatchForInterruption();

// The inputs that an interruption names, all of them until their conversions end.
// `prints_written`: the result lines of written drawings are printed (no --quiet).
void ReportInterruptionFor(const std::vector<std::string>& inputs, bool prints_written);

// The conversion of input `index` is about to start on this thread: a target replaced on this
// thread from now on is that input's.
void ConversionStarts(std::size_t index);

// The conversion of input `index` has ended, written or not, with `result`: an interruption no
// longer names it, and prints its result line if PrintResult has not.
void ConversionEnded(std::size_t index, const FileResult& result);

// Runs `print`, which prints input `index`'s notes and result line, so that an interruption
// comes before or after it, never half way, and does not print them again.
void PrintResult(std::size_t index, const std::function<void()>& print);

}  // namespace pelmora::cli
