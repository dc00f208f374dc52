/*
 * Keeps the list of inputs under way that an interruption reports, guarded by one lock.
 * ReportInterruptionFor fills it and ConversionEnded marks entries off by index.
 * TakeInterruptedInputsReport turns the unmarked ones into text and keeps the lock, so a later
 * call of either blocks until the process ends.
 */
#include "cli/interruption.h"

#include <mutex>

#include "cli/interrupted_inputs.h"
#include "cli/quoted_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"

namespace pelmora::cli {
namespace {

struct InputsUnderWay {
  std::mutex Lock;
  std::vector<std::string> Inputs;
  std::vector<bool> Ended;
  bool ErasesTerminalLine = false;  // the progress meter or the terminal's "^C" is there
};

// Never destroyed: an interruption may come while static objects are being destroyed.
InputsUnderWay& Report() {
  static InputsUnderWay* const report = new InputsUnderWay;
  return *report;
}

}  // namespace

void ReportInterruptionFor(const std::vector<std::string>& inputs) {
  InputsUnderWay& report = Report();
  std::lock_guard lock(report.Lock);
  report.Inputs = inputs;
  // Resized under the same lock that replaces Inputs: both vectors keep one length, which the
  // report relies on when it indexes Ended.
  report.Ended.assign(inputs.size(), false);
}

void ConversionEnded(std::size_t index) {
  InputsUnderWay& report = Report();
  std::lock_guard lock(report.Lock);
  if (index < report.Ended.size()) report.Ended[index] = true;
}

// Takes no lock: WatchForInterruption calls it before the waiting thread or the console handler
// exists.
void SetReportErasesTerminalLine(bool erases) { Report().ErasesTerminalLine = erases; }

std::string TakeInterruptedInputsReport() {
  InputsUnderWay& report = Report();
  report.Lock.lock();  // never given back
  std::string text = report.ErasesTerminalLine ? "\r\x1b[K" : "";
  const std::string message = ToUtf8(texts::kInterrupted);
  for (std::size_t i = 0; i < report.Inputs.size(); ++i) {
    if (!report.Ended[i]) text += QuoteControlCharacters(report.Inputs[i]) + ": " + message + "\n";
  }
  return text;
}

}  // namespace pelmora::cli
