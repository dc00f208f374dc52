#include "cli/convert_file.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#include "cli/spooled_input.h"
#include "conversion/input/ply/ply_vertex_line_source.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/run/streamed_run.h"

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
  void ReadRawChunk(std::string_view raw, VertexLineReader& reader, PointExtents& extents,
                    DxfWriter& dxf) const override {
    file_.ReadRawChunk(raw, reader, extents, dxf);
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

// Runs `run` on `source`, through the meter when it is shown; `reported` counts the bytes the
// meter has been given, also when the run throws. A second reading of a file adds only what
// passes the first.
template <class Source, class Run>
ConversionOutcome RunMetered(Source& source, ProgressMeter& meter, std::uint64_t& reported,
                             Run run) {
  if (!meter.Enabled()) return run(source);
  MeteredLineSource<Source> metered(source, meter, reported);
  try {
    const ConversionOutcome outcome = run(metered);
    reported = metered.Reported();
    return outcome;
  } catch (...) {
    reported = metered.Reported();
    throw;
  }
}

// The result line of an outcome. The window shows its one text for a failed write; here the
// system's reason follows it, as with open errors.
FileResult Result(ConversionOutcome outcome, int write_error) {
  const std::u16string message = outcome == ConversionOutcome::kNotWritten && write_error != 0
                                     ? texts::DxfNotWrittenBecause(SystemErrorText(write_error))
                                     : OutcomeMessage(outcome);
  return {outcome == ConversionOutcome::kWritten, ToUtf8(message), {}};
}

// An input the run refused, read as any PLY file.
FileResult ConvertAnyPly(const std::string& path, const ConversionOptions& options,
                         ProgressMeter& meter, std::uint64_t& reported) {
  const std::unique_ptr<PlyVertexLineSource> ply = PlyVertexLineSource::Open(path);
  if (!ply) return Result(ConversionOutcome::kRefused, 0);
  int write_error = 0;
  FileResult result = Result(RunMetered(*ply, meter, reported,
                                        [&](LineSource& lines) {
                                          return RunConversion(lines, options, write_error);
                                        }),
                             write_error);
  if (ply->LeftOut() > 0) result.Notes.push_back(ToUtf8(texts::LeftOutVertices(ply->LeftOut())));
  return result;
}

// The notes on what the lines the run read lost, each after "<input>: ".
std::vector<std::string> LossNotes(const TextLosses& losses) {
  std::vector<std::string> notes;
  if (losses.FirstLongLine != 0) {
    notes.push_back(
        ToUtf8(texts::NoteAtLine(losses.FirstLongLine, texts::LongLinesCut(losses.LongLines))));
  }
  if (losses.NulLine != 0) {
    notes.push_back(ToUtf8(texts::NoteAtLine(losses.NulLine, texts::kTextEndsAtNul)));
  }
  return notes;
}

}  // namespace

FileResult ConvertFile(const std::string& input, const ConversionOptions& options,
                       ProgressMeter& meter, std::uint64_t expected_bytes, bool any_ply) {
  std::uint64_t reported = 0;
  FileResult result;
  std::unique_ptr<TextFileLineSource> file;
  std::unique_ptr<SpooledInput> copy;
  // Opened by its full path, which an open error names, as the window's does.
  std::string path = AbsolutePath(input);
  try {
    // A pipe read by the window's check could not be read again as any PLY file.
    if (any_ply && (copy = SpooledInput::CopyIfNotRegular(path))) path = copy->Path();
    file = std::make_unique<TextFileLineSource>(path, options.Process.CodePage);
    int write_error = 0;
    const ConversionOutcome outcome =
        RunMetered(*file, meter, reported, [&](LineSource& lines) {
          return RunStreamedConversion(*file, lines, options, write_error);
        });
    result = Result(outcome, write_error);
    if (outcome == ConversionOutcome::kRefused) {
      if (any_ply) {
        file.reset();  // read again as any PLY file: the text's losses no longer matter
        result = ConvertAnyPly(path, options, meter, reported);
      } else if (PlyHeaderReadable(path)) {
        result.Notes.push_back(ToUtf8(texts::kAnyPlyHint));
      }
    }
  } catch (const EEncodingError& error) {
    file.reset();  // a file that does not decode has no text whose losses are worth a note
    result = {false, ToUtf8(DisplayedMessage(error.Message())), {}};
  } catch (const Exception& error) {
    result = {false, ToUtf8(DisplayedMessage(error.Message())), {}};
  } catch (const std::bad_alloc&) {
    result = {false, ToUtf8(texts::kOutOfMemory), {}};
  } catch (const std::exception& error) {
    result = {false, ToUtf8(DisplayedMessage(FromUtf8(error.what()))), {}};
  } catch (...) {
    result = {false, ToUtf8(texts::kUnexpectedError), {}};
  }
  if (file) {
    std::vector<std::string> notes = LossNotes(file->Losses());
    notes.insert(notes.end(), result.Notes.begin(), result.Notes.end());
    result.Notes = std::move(notes);
  }
  if (expected_bytes > reported) meter.AddBytes(expected_bytes - reported);
  meter.FileDone();
  return result;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;  // no name at all names no file, not the current folder
  std::string joined;
  if (path[0] != '/') {
    char* folder = ::getcwd(nullptr, 0);
    if (folder == nullptr) return path;
    joined = folder;
    std::free(folder);
    joined += '/';
  }
  joined += path;
  std::string out;
  for (std::size_t begin = 0; begin < joined.size();) {
    std::size_t end = joined.find('/', begin);
    if (end == std::string::npos) end = joined.size();
    const std::string_view part = std::string_view(joined).substr(begin, end - begin);
    if (!part.empty() && part != ".") out.append("/").append(part);
    begin = end + 1;
  }
  // "name/" and "name/." must still fail for a file that is not a folder.
  if (!out.empty() && (joined.back() == '/' || joined.ends_with("/."))) out += '/';
  return out.empty() ? "/" : out;
}

}  // namespace pelmora::cli
