#include "cli/convert_file.h"

#include <exception>
#include <new>

#include "conversion/errors.h"
#include "conversion/system_error_text.h"
#include "conversion/text_file.h"
#include "conversion/user_texts.h"

namespace pelmora::cli {
namespace {

// Passes the lines through and tells the meter, now and then, how far the file has been read.
class MeteredLineSource : public LineSource {
 public:
  MeteredLineSource(TextFileLineSource& file, ProgressMeter& meter) : file_(file), meter_(meter) {}

  bool Next(std::u16string_view& line) override {
    if (++lines_ % kLinesPerReport == 0) Report();
    return file_.Next(line);
  }

  // Whole runs of lines, as the file hands them out: the run's workers take these.
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override {
    Report();
    return file_.NextChunk(chunk, size_hint);
  }

  void Report() {
    const std::uint64_t read = file_.BytesRead();
    if (read > reported_) {
      meter_.AddBytes(read - reported_);
      reported_ = read;
    }
  }
  std::uint64_t Reported() const { return reported_; }

 private:
  static constexpr std::uint64_t kLinesPerReport = 8192;
  TextFileLineSource& file_;
  ProgressMeter& meter_;
  std::uint64_t lines_ = 0;
  std::uint64_t reported_ = 0;
};

FileResult Convert(const std::string& input, const ConversionOptions& options,
                   ProgressMeter& meter, std::uint64_t& reported) {
  TextFileLineSource file(input, options.CodePage);
  ConversionOutcome outcome;
  int write_error = 0;
  if (meter.Enabled()) {
    MeteredLineSource metered(file, meter);
    try {
      outcome = RunConversion(metered, options, write_error);
    } catch (...) {
      reported = metered.Reported();
      throw;
    }
    reported = metered.Reported();
  } else {
    outcome = RunConversion(file, options, write_error);
  }
  // The window shows its one text; here the system's reason follows it, as with open errors.
  if (outcome == ConversionOutcome::kNotWritten && write_error != 0) {
    return {false, ToUtf8(texts::DxfNotWrittenBecause(SystemErrorText(write_error)))};
  }
  return {outcome == ConversionOutcome::kWritten, ToUtf8(OutcomeMessage(outcome))};
}

}  // namespace

FileResult ConvertFile(const std::string& input, const ConversionOptions& options,
                       ProgressMeter& meter, std::uint64_t expected_bytes) {
  std::uint64_t reported = 0;
  FileResult result;
  try {
    result = Convert(input, options, meter, reported);
  } catch (const Exception& error) {
    result = {false, ToUtf8(DisplayedMessage(error.Message()))};
  } catch (const std::bad_alloc&) {
    result = {false, ToUtf8(texts::kOutOfMemory)};
  } catch (const std::exception& error) {
    result = {false, ToUtf8(DisplayedMessage(FromUtf8(error.what())))};
  } catch (...) {
    result = {false, ToUtf8(texts::kUnexpectedError)};
  }
  if (expected_bytes > reported) meter.AddBytes(expected_bytes - reported);
  meter.FileDone();
  return result;
}

}  // namespace pelmora::cli
