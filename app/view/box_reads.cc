/*
 * Converts one document's lines, measuring them first where the shaping asks for two reads. The
 * constructor settles that by making or leaving out the counting reader, and the run, the cancel
 * and the progress sums follow that pointer.
 */
#include "app/view/box_reads.h"

#include "conversion/run/point_filter.h"

namespace pelmora {

BoxReads::BoxReads(const QTextDocument& document, const ConversionOptions& options)
    : counting_(options.Shaping && options.Shaping->TwoReads()
                    ? std::make_unique<BoxLines>(document)
                    : nullptr),
      writing_(document) {}

ConversionOutcome BoxReads::Run(const ConversionOptions& given, RunReport& report) {
  // The shaping's thinning carries its state from vertex to vertex: each run starts afresh (a
  // run again after the save dialog too).
  ConversionOptions options = given;
  if (given.Shaping)
    options.Shaping = std::make_shared<RunShaping>(given.Shaping->Options(), false);
  if (counting_ != nullptr) {
    // The copy shares the same RunShaping object, so what the counting read gathers there is at
    // hand for the writing read.
    ConversionOptions counting = options;
    counting.MeasureOnly = true;
    options.Shaping->BeginCountingRead();
    const ConversionOutcome counted = RunConversion(*counting_, counting, report);
    options.Shaping->BeginWritingRead();
    if (counted != ConversionOutcome::kWritten) return counted;
    // The counting read was given this report too; the writing one starts empty.
    report = RunReport();
  }
  return RunConversion(writing_, options, report);
}

void BoxReads::Cancel() {
  if (counting_ != nullptr) counting_->Cancel();
  writing_.Cancel();
}

std::uint64_t BoxReads::UnitsTaken() const {
  return (counting_ != nullptr ? counting_->UnitsTaken() : 0) + writing_.UnitsTaken();
}

std::uint64_t BoxReads::TotalUnits() const {
  return (counting_ != nullptr ? counting_->TotalUnits() : 0) + writing_.TotalUnits();
}

}  // namespace pelmora
