// What an interruption tells: the inputs whose conversions had not ended. Shared by the twins
// that catch the interruption (signals on Linux, a console's control events on Windows).
#pragma once

#include <string>

namespace pelmora::cli {

// The report's lines begin by erasing the terminal's line (the progress meter, or the "^C" the
// terminal echoed) when standard error is a terminal.
void SetReportErasesTerminalLine(bool erases);

// Locks the report for good, so that nothing is marked ended or printed about an input any more,
// and returns one line for each input not converted: "<input>: <the interruption's message>".
std::string TakeInterruptedInputsReport();

}  // namespace pelmora::cli
