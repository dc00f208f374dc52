// What an interruption tells: the inputs whose conversions had not ended, and the result lines
// not printed yet. Shared by the twins that catch the interruption (signals on Linux, a
// console's control events on Windows).
#pragma once

#include <string>
#include <vector>

namespace pelmora::cli {

// The report's lines begin by erasing the terminal's line (the progress meter, or the "^C" the
// terminal echoed) when standard error is a terminal.
void SetReportErasesTerminalLine(bool erases);

struct InterruptionReport {
  struct Line {
    bool ToStandardOutput = false;  // a result line; else a note or an interruption's line
    std::string Text;               // with its line break
  };
  std::vector<Line> Lines;      // in the inputs' order; the first may be the terminal's erasure
  bool AnyInterrupted = false;  // an input was not converted: the exit status is the signal's
  bool AllWritten = true;       // else, every input was written
};

// Locks the report for good, so that nothing is marked ended or printed about an input any
// more, and returns the lines still to print: "<input>: <the interruption's message>" for each
// input not converted, and the result line of each one converted but not yet printed. Call
// with the temporaries' lock held for good (RemoveTemporaryFilesForExit), so that no target is
// replaced any more.
InterruptionReport TakeInterruptionReport();

// The exit status that tells what the report says: `interrupted_status` when an input was not
// converted, else the batch's own.
int ExitStatusOf(const InterruptionReport& report, int interrupted_status);

}  // namespace pelmora::cli
