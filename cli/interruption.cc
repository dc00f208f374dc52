#include "cli/interruption.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include "cli/command_line.h"
#include "cli/interrupted_inputs.h"
#include "cli/quoted_text.h"
#include "conversion/files/temporary_files.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/run/conversion_run.h"

namespace pelmora::cli {
namespace {

struct InputState {
  bool TargetReplaced = false;       // its target holds the new drawing
  std::optional<FileResult> Result;  // its conversion has ended
  bool Printed = false;              // its notes and result line are out
};

struct InputsUnderWay {
  std::mutex Lock;
  std::vector<std::string> Inputs;
  std::vector<InputState> States;
  bool PrintsWritten = true;
  std::string WrittenMessage;
  bool ErasesTerminalLine = false;  // the progress meter or the terminal's "^C" is there
};

// Never destroyed: an interruption may come while static objects are being destroyed.
InputsUnderWay& Report() {
  static InputsUnderWay* const report = new InputsUnderWay;
  return *report;
}

constexpr std::size_t kNoInput = std::numeric_limits<std::size_t>::max();
thread_local std::size_t input_on_this_thread = kNoInput;

// Called under the temporaries' lock, which an interruption takes before this one.
void MarkTargetReplaced() {
  if (input_on_this_thread == kNoInput) return;
  InputsUnderWay& report = Report();
  std::lock_guard lock(report.Lock);
  if (input_on_this_thread < report.States.size()) {
    report.States[input_on_this_thread].TargetReplaced = true;
  }
}

}  // namespace

void ReportInterruptionFor(const std::vector<std::string>& inputs, bool prints_written) {
  InputsUnderWay& report = Report();
  {
    std::lock_guard lock(report.Lock);
    report.Inputs = inputs;
    report.States.assign(inputs.size(), InputState());
    report.PrintsWritten = prints_written;
    report.WrittenMessage = ToUtf8(OutcomeMessage(ConversionOutcome::kWritten));
  }
  ObserveTargetsReplaced(&MarkTargetReplaced);
}

void ConversionStarts(std::size_t index) { input_on_this_thread = index; }

void ConversionEnded(std::size_t index, const FileResult& result) {
  InputsUnderWay& report = Report();
  std::lock_guard lock(report.Lock);
  if (index < report.States.size()) report.States[index].Result = result;
}

void PrintResult(std::size_t index, const std::function<void()>& print) {
  InputsUnderWay& report = Report();
  std::lock_guard lock(report.Lock);
  print();
  if (index < report.States.size()) report.States[index].Printed = true;
}

// Takes no lock: WatchForInterruption calls it before the waiting thread or the console handler
// exists.
void SetReportErasesTerminalLine(bool erases) { Report().ErasesTerminalLine = erases; }

InterruptionReport TakeInterruptionReport() {
  InputsUnderWay& report = Report();
  report.Lock.lock();  // never given back
  InterruptionReport told;
  if (report.ErasesTerminalLine) {
    // Under TERM=dumb, blanks over what the meter's longest line or "^C" may have left.
    const char* term = std::getenv("TERM");
    const bool dumb = term != nullptr && std::string_view(term) == "dumb";
    told.Lines.push_back({false, dumb ? "\r" + std::string(72, ' ') + "\r" : "\r\x1b[K"});
  }
  const std::string interrupted = ToUtf8(texts::kInterrupted);
  for (std::size_t i = 0; i < report.Inputs.size(); ++i) {
    const InputState& state = report.States[i];
    if (state.Printed) {
      told.AllWritten = told.AllWritten && state.Result && state.Result->Written;
      continue;
    }
    const std::string name = QuoteControlCharacters(report.Inputs[i]) + ": ";
    // Failures and notes on standard error after the program's name, as RunBatch prints them.
    const std::string noted = "pelmora-cli: " + name;
    if (state.Result) {
      for (const std::string& note : state.Result->Notes) {
        told.Lines.push_back({false, noted + QuoteControlCharacters(note) + "\n"});
      }
      told.AllWritten = told.AllWritten && state.Result->Written;
      if (!state.Result->Written) {
        told.Lines.push_back({false, noted + QuoteControlCharacters(state.Result->Message) + "\n"});
      } else if (report.PrintsWritten) {
        told.Lines.push_back({true, name + QuoteControlCharacters(state.Result->Message) + "\n"});
      }
    } else if (state.TargetReplaced) {
      // Interrupted during its commit, after the rename: the drawing is written.
      if (report.PrintsWritten) told.Lines.push_back({true, name + report.WrittenMessage + "\n"});
    } else {
      told.AnyInterrupted = true;
      told.Lines.push_back({false, noted + interrupted + "\n"});
    }
  }
  return told;
}

int ExitStatusOf(const InterruptionReport& report, int interrupted_status) {
  if (report.AnyInterrupted) return interrupted_status;
  return report.AllWritten ? kExitAllWritten : kExitSomeNotWritten;
}

}  // namespace pelmora::cli
