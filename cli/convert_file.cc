#include "cli/convert_file.h"

#include <exception>
#include <memory>
#include <new>

#include "conversion/errors.h"
#include "conversion/ply_vertex_line_source.h"
#include "conversion/text_file.h"
#include "conversion/user_texts.h"

namespace pelmora::cli {
namespace {

// Passes the lines through and tells the meter, now and then, how far the file has been read.
template <class Source>
class MeteredLineSource : public LineSource {
 public:
  MeteredLineSource(Source& file, ProgressMeter& meter, std::uint64_t reported)
      : file_(file), meter_(meter), reported_(reported) {}

  bool Next(std::u16string_view& line) override {
    if (++lines_ % kLinesPerReport == 0) Report();
    return file_.Next(line);
  }

  // Whole runs of lines, as the file hands them out: the run's workers take these.
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override {
    Report();
    return file_.NextChunk(chunk, size_hint);
  }
  bool NextRawChunk(std::string& raw, std::size_t size_hint) override {
    Report();
    return file_.NextRawChunk(raw, size_hint);
  }
  void DecodeRawChunk(std::string_view raw, std::u16string& chunk) const override {
    file_.DecodeRawChunk(raw, chunk);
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
  Source& file_;
  ProgressMeter& meter_;
  std::uint64_t lines_ = 0;
  std::uint64_t reported_ = 0;
};

// Runs the conversion on `file`; `reported` counts the bytes the meter has been given, also
// when the run throws. A second reading of a file adds only what passes the first.
template <class Source>
ConversionOutcome RunMetered(Source& file, const ConversionOptions& options, ProgressMeter& meter,
                             std::uint64_t& reported) {
  if (!meter.Enabled()) return RunConversion(file, options);
  MeteredLineSource<Source> metered(file, meter, reported);
  try {
    const ConversionOutcome outcome = RunConversion(metered, options);
    reported = metered.Reported();
    return outcome;
  } catch (...) {
    reported = metered.Reported();
    throw;
  }
}

// An input the run refused, read as any PLY file.
FileResult ConvertAnyPly(const std::string& input, const ConversionOptions& options,
                         ProgressMeter& meter, std::uint64_t& reported) {
  const std::unique_ptr<PlyVertexLineSource> ply = PlyVertexLineSource::Open(input);
  const ConversionOutcome outcome =
      ply ? RunMetered(*ply, options, meter, reported) : ConversionOutcome::kRefused;
  FileResult result{outcome == ConversionOutcome::kWritten, ToUtf8(OutcomeMessage(outcome)), {}};
  if (ply && ply->LeftOut() > 0) result.Note = ToUtf8(texts::LeftOutVertices(ply->LeftOut()));
  return result;
}

FileResult Convert(const std::string& input, const ConversionOptions& options,
                   ProgressMeter& meter, std::uint64_t& reported, bool any_ply) {
  ConversionOutcome outcome;
  {
    TextFileLineSource file(input, options.CodePage);
    outcome = RunMetered(file, options, meter, reported);
  }
  FileResult result{outcome == ConversionOutcome::kWritten, ToUtf8(OutcomeMessage(outcome)), {}};
  if (outcome == ConversionOutcome::kRefused) {
    if (any_ply) return ConvertAnyPly(input, options, meter, reported);
    if (PlyHeaderReadable(input)) result.Note = ToUtf8(texts::kAnyPlyHint);
  }
  return result;
}

}  // namespace

FileResult ConvertFile(const std::string& input, const ConversionOptions& options,
                       ProgressMeter& meter, std::uint64_t expected_bytes, bool any_ply) {
  std::uint64_t reported = 0;
  FileResult result;
  try {
    result = Convert(input, options, meter, reported, any_ply);
  } catch (const Exception& error) {
    result = {false, ToUtf8(DisplayedMessage(error.Message())), {}};
  } catch (const std::bad_alloc&) {
    result = {false, ToUtf8(texts::kOutOfMemory), {}};
  } catch (const std::exception& error) {
    result = {false, ToUtf8(DisplayedMessage(FromUtf8(error.what()))), {}};
  } catch (...) {
    result = {false, ToUtf8(texts::kUnexpectedError), {}};
  }
  if (expected_bytes > reported) meter.AddBytes(expected_bytes - reported);
  meter.FileDone();
  return result;
}

}  // namespace pelmora::cli
