// Ending the program cleanly when it is interrupted (Ctrl+C, SIGTERM, SIGHUP): the temporary
// files of the conversions under way are removed, so every old output stays byte for byte as
// it was; one line on standard error names each input whose conversion had not ended; the
// exit status is 128 plus the signal's number (130, 143, 129). SIGQUIT (Ctrl+\) removes them
// too, then ends the program by its own default action, a core dump, without a word. (Only a
// file system without unnamed files has named temporaries to remove: see safe_output_file.h.)
// On Windows, where every temporary is named, a console's Ctrl+C, Ctrl+Break (130), closing or
// a session's end (129) do the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pelmora::cli {

// Blocks the four signals in this thread and in every thread started after it, and starts the
// one thread that waits for them (on Windows: takes the console's control events). Call first in main, before any other thread exists. A signal
// that the program was started with ignored (nohup) stays ignored.
void WatchForInterruption();

// The inputs that an interruption names, all of them until their conversions end.
void ReportInterruptionFor(const std::vector<std::string>& inputs);

// The conversion of input `index` has ended, written or not: an interruption no longer names it.
void ConversionEnded(std::size_t index);

}  // namespace pelmora::cli
