// A batch of conversions: several inputs converted at once on worker threads, one result line
// per input printed in the order given, and never two runs writing the same file at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/conversion_run.h"

namespace pelmora::cli {

struct Batch {
  std::vector<std::string> Inputs;
  std::vector<std::string> Outputs;  // one per input
  ConversionOptions Options;         // all but OutputPath and Threads
  unsigned Jobs = 1;                 // cores to use: inputs at once, or threads for one input
  bool ShowProgress = false;
  bool PrintWritten = true;  // print the result lines of inputs that were written
  // "-o -": the single input's DXF goes into this descriptor instead of its Outputs name.
  std::optional<int> OutputDescriptor;
  Reading InputReading = Reading::kWindow;  // how each input is read
  shaping::ShapingOptions Shaping;  // the shaping options, each input shaped on its own
  bool Info = false;                // --info: measure each input's drawing, write nothing
  // A line for standard error after the last input's failure, or empty: the hint that a last
  // input ending in ".dxf" that does not exist was meant as the drawing (`pelmora-cli IN
  // OUT.dxf`, as gdal_translate has it).
  std::string LastInputHint;
  // Per input, a refusal in place of its conversion, or empty: with -O, an output that an
  // earlier, other input of the same name takes (a/scan.ply and b/scan.ply), which would
  // replace that input's drawing.
  std::vector<std::string> Refusals;
  DrawingLook Look;                 // how each drawing looks beyond today's
};

// The batch the options ask for: each input's output beside it (its extension replaced by
// ".dxf"), in the folder -O names under the same name, or the one -o names, the user's choices with
// the process's settings, and as many jobs as asked for or cores there are. Progress and standard
// output are the caller's to set.
Batch MakeBatch(const CommandLine& command_line, const ProcessSettings& process);

// How a batch ended: every input written and its line printed, or not; or standard output's
// reader went away (| head -1) while SIGPIPE was not ignored, which ends the program as it ends
// a coreutils program there (EndAsClosedPipe), with no word about it.
enum class BatchEnd { kAllWritten, kSomeNotWritten, kReaderGone };

// Converts every input and prints, in the order given, "<input>: <outcome>" on standard output
// for each input written (unless !PrintWritten) and "pelmora-cli: <input>: <reason>" on standard
// error for each one not written, after its notes ("pelmora-cli: <input>: line N: ...") on
// standard error; control characters in the names are quoted (QuoteControlCharacters). Every
// input is converted even when standard output fails. An interruption tells what it did not
// print (interruption.h): ReportInterruptionFor the same inputs first.
BatchEnd RunBatch(const Batch& batch);

}  // namespace pelmora::cli
