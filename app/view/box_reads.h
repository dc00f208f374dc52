// The box's text read for one "to DXF": once, or, for shaping that must know the whole cloud
// before it keeps a point (--thin-keep lowest or highest, --max-points), twice, as pelmora-cli
// reads such an input: a first read that only counts, then the run that writes.
#pragma once

#include <memory>

#include "app/box_lines.h"
#include "conversion/run/conversion_run.h"

class QTextDocument;

namespace pelmora {

class BoxReads {
 public:
  // On the window's thread; `options` says whether the text is read twice.
  BoxReads(const QTextDocument& document, const ConversionOptions& options);

  // On the worker: the run, after the first read where there is one. A first read that does not
  // end in kWritten is the outcome, and nothing is written.
  ConversionOutcome Run(const ConversionOptions& options, RunReport& report);

  // From any thread: both reads end in ECancelled.
  void Cancel();
  // The units both reads have taken, of all they will take, for progress.
  std::uint64_t UnitsTaken() const;
  std::uint64_t TotalUnits() const;

 private:
  std::unique_ptr<BoxLines> counting_;  // the first read, or none
  BoxLines writing_;
};

}  // namespace pelmora
