// A conversion run on a file streamed from disk whose outcome is the one the window gets by
// loading the whole file first: a file that cannot be decoded never gets as far as a run there.
#pragma once

#include "conversion/input/text_file_line_source.h"
#include "conversion/run/conversion_run.h"

namespace pelmora {

// Runs the conversion on `lines`, which reads from `file` (or is `file` itself). When the run
// ends before the file's last line (a refused header, a floating-point fault, a grid too large,
// or anything else but a failed write), the rest of the file is still decoded, not parsed, and
// an encoding error there is thrown in place of the run's own outcome. Throws what
// RunConversion throws; `report` is filled as RunConversion fills it.
ConversionOutcome RunStreamedConversion(TextFileLineSource& file, LineSource& lines,
                                        const ConversionOptions& options, RunReport& report);

}  // namespace pelmora
