#include "conversion/run/streamed_run.h"

#include "conversion/messages/errors.h"

namespace pelmora {

ConversionOutcome RunStreamedConversion(TextFileLineSource& file, LineSource& lines,
                                        const ConversionOptions& options, RunReport& report) {
  ConversionOutcome outcome;
  try {
    outcome = RunConversion(lines, options, report);
  } catch (const EEncodingError&) {
    throw;  // the file's own error: decoding has already reached it
  } catch (const EFOpenError&) {
    throw;  // reading failed: there is no rest to decode
  } catch (...) {
    file.CheckRestDecodes();
    throw;
  }
  // A run that read every line has checked the rest already; this costs nothing then. A file
  // that was written has been read to its end, so nothing written is ever taken back. A write
  // that failed has ended the run where it was: the rest, maybe endless, is not read.
  if (outcome != ConversionOutcome::kNotWritten) file.CheckRestDecodes();
  return outcome;
}

}  // namespace pelmora
