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
  DrawingLook Look;                         // how each drawing looks beyond today's
};

// The batch the options ask for: each input's output beside it (its extension replaced by
// ".dxf") or the one -o names, the user's choices with the process's settings, and as many jobs
// as asked for or cores there are. Progress and standard output are the caller's to set.
Batch MakeBatch(const CommandLine& command_line, const ProcessSettings& process);

// Converts every input and prints "<input>: <outcome>" for each on standard output, after its
// notes on what its text lost ("<input>: line N: ...") on standard error; control characters in
// the names are quoted (QuoteControlCharacters). Returns true when every input was written and
// its result line printed; every input is converted even when standard output fails. An
// interruption tells what it did not print (interruption.h): ReportInterruptionFor the same
// inputs first.
bool RunBatch(const Batch& batch);

}  // namespace pelmora::cli
