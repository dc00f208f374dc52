// Converting one input file for the command line: streamed from disk through the same run as
// the window's, the outcome turned into the one line the user reads. Never throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/drawing_look.h"
#include "cli/progress.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/conversion_run.h"

namespace pelmora::cli {

struct FileResult {
  bool Written = false;
  std::string Message;             // UTF-8, what follows "<input>: " on the result line
  std::vector<std::string> Notes;  // UTF-8, lines for standard error, each after "<input>: ":
                                   // what the text lost, vertices left out, a hint
  int WriteError = 0;  // the system's error number of a failed write of the drawing, or 0
};

// Converts `input`, opened with `reading`, into options.OutputPath. `expected_bytes` is the
// input's size as counted in the meter's total: all of it is added to the meter by the time
// this returns. An input that the window's reading refuses but that Reading::kAnyPly would
// read gets a note saying so. The first write that fails ends the run. The drawing looks as
// `look` asks, for the `index`-th input of the batch; where the look needs a first reading of
// the input (look.NeedsSurvey()), the file is read from its start twice.
FileResult ConvertFile(const std::string& input, const ConversionOptions& options,
                       ProgressMeter& meter, std::uint64_t expected_bytes,
                       Reading reading = Reading::kWindow, const DrawingLook& look = {},
                       std::size_t index = 0);

// `path` made absolute against the current folder, without "." parts and doubled slashes (".."
// stays: it may cross a symbolic link; on Windows, GetFullPathName's, ".." resolved and "/" made
// "\\"). As typed when it is empty or the current folder is unknown.
std::string AbsolutePath(const std::string& path);

}  // namespace pelmora::cli
