#include "cli/convert_file.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "cli/command_line.h"
#include "cli/file_in_use.h"
#include "conversion/files/read_only_file.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/drawing_survey.h"
#include "conversion/run/streamed_run.h"

namespace pelmora::cli {
namespace {

// Tells the meter, now and then, how far the input has been read. `reported` counts the bytes
// the meter has been given, also when a run throws; a second reading of a file adds only what
// passes the first.
class InputMeter {
 public:
  InputMeter(const OpenedInput& input, ProgressMeter& meter, std::uint64_t& reported)
      : input_(input), meter_(meter), reported_(reported) {}

  void Report() {
    const std::uint64_t read = input_.BytesRead();
    if (read > reported_) {
      meter_.AddBytes(read - reported_);
      reported_ = read;
    }
  }

 private:
  const OpenedInput& input_;
  ProgressMeter& meter_;
  std::uint64_t& reported_;
};

// The window's lines, passed through to the run with a report every so often.
class MeteredLines : public LineSource {
 public:
  MeteredLines(LineSource& lines, InputMeter& meter) : lines_(lines), meter_(meter) {}

  bool Next(std::u16string_view& line) override {
    if (++lines_read_ % kLinesPerReport == 0) meter_.Report();
    return lines_.Next(line);
  }
  // Whole runs of lines, as the file hands them out: the run's workers take these.
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override {
    meter_.Report();
    return lines_.NextChunk(chunk, size_hint);
  }

 private:
  static constexpr std::uint64_t kLinesPerReport = 8192;
  LineSource& lines_;
  InputMeter& meter_;
  std::uint64_t lines_read_ = 0;
};

// A reader's vertices, passed through to the run with a report for each block.
class MeteredVertices : public VertexSource {
 public:
  MeteredVertices(VertexSource& vertices, InputMeter& meter) : vertices_(vertices), meter_(meter) {}

  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override {
    meter_.Report();
    return vertices_.NextBlock(block, max_vertices);
  }
  std::uint64_t LeftOut() const override { return vertices_.LeftOut(); }
  PendingVertexMaker* MakeBlocksLater() override { return vertices_.MakeBlocksLater(); }
  void UseWorkers(WorkerTasks* tasks) override { vertices_.UseWorkers(tasks); }
  AttributeKinds Attributes() const override { return vertices_.Attributes(); }
  void KeepAttributes() override { vertices_.KeepAttributes(); }

 private:
  VertexSource& vertices_;
  InputMeter& meter_;
};

// What a shaped run's result line says: after the drawing's message, the points kept of those
// read (or that none was, the drawing being the frame alone); for --info, what the input holds.
std::u16string ShapedMessage(std::u16string message, const RunReport& report,
                             const RunShaping& shaping, bool measured) {
  const BodyTally& tally = report.Tally;
  if (measured) {
    const FileExtents& extents = shaping.Surveyed();
    if (extents.Vertices == 0) return texts::InputInfoNoVertices(report.MeasuredBytes);
    return texts::InputInfo(extents.Vertices, extents.LowText, extents.HighText, tally.Points,
                            report.MeasuredBytes);
  }
  const std::uint64_t read = tally.Points + tally.Dropped;
  return message.append(tally.Points == 0 ? texts::ShapedNothingKept(read)
                                          : texts::ShapedPointsKept(tally.Points, read));
}

// The result line of an outcome. The window shows its one text for a failed write, which says
// the file may be open elsewhere; here the system's reason says what happened, and the window's
// text follows it only where it can be true.
FileResult Result(ConversionOutcome outcome, const RunReport& report,
                  const ConversionOptions& options) {
  if (outcome == ConversionOutcome::kNotWritten && report.WriteError != 0) {
    const std::u16string reason = SystemErrorText(report.WriteError);
    const std::u16string message =
        FileMayBeInUse(report.WriteError) ? texts::DxfNotWrittenInUse(reason) : reason;
    return {false, ToUtf8(message), {}, report.WriteError};
  }
  std::u16string message = OutcomeMessage(outcome);
  if (outcome == ConversionOutcome::kWritten && options.Shaping) {
    message = ShapedMessage(std::move(message), report, *options.Shaping, options.MeasureOnly);
  }
  return {outcome == ConversionOutcome::kWritten, ToUtf8(message), {}};
}
// An error's message as the result line shows it: with the error box's full stop, and without
// the blank the window's text of an open error ends in after the system's reason.
std::string ErrorLine(const std::u16string& message) {
  std::u16string line = DisplayedMessage(message);
  while (!line.empty() && line.back() == u' ') line.pop_back();
  return ToUtf8(line);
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

// The notes on what a drawing holds that its input did not quite say: coordinates that were no
// numbers and so were read as 0, a body shorter than its header declares, a reader's vertex too
// long for a line of the window's text. The window does the same silently.
void AddBodyNotes(const RunReport& report, bool of_lines, FileResult& result) {
  const BodyTally& tally = report.Tally;
  if (tally.NotNumbers > 0) {
    const std::u16string note = texts::CoordinatesNotNumbers(tally.NotNumbers);
    result.Notes.push_back(ToUtf8(of_lines ? texts::NoteAtLine(tally.FirstNotNumberLine, note)
                                           : texts::NoteAtVertex(tally.FirstNotNumberLine, note)));
  }
  if (tally.CutLines > 0) {
    result.Notes.push_back(
        ToUtf8(texts::NoteAtVertex(tally.FirstCutLine, texts::LongVertexLinesCut(tally.CutLines))));
  }
  // Vertices the shaping left out were in the body all the same.
  if (report.DeclaredVertices && tally.Points + tally.Dropped < *report.DeclaredVertices) {
    result.Notes.push_back(
        ToUtf8(texts::NoteAtLine(3, texts::FewerVerticesThanDeclared(
                                        *report.DeclaredVertices, tally.Points + tally.Dropped))));
  }
}

// Runs the conversion on what `input` holds. `text_losses_matter` is cleared where the text's
// losses are not worth a note: its run was refused while any PLY file would have been read.
FileResult Convert(OpenedInput& input, Reading reading, const ConversionOptions& options,
                   ProgressMeter& meter, std::uint64_t& reported, bool& text_losses_matter) {
  InputMeter metering(input, meter, reported);
  RunReport report;
  if (LineSource* lines = input.Lines()) {
    MeteredLines metered(*lines, metering);
    const ConversionOutcome outcome =
        RunStreamedConversion(*input.Text(), meter.Enabled() ? metered : *lines, options, report);
    FileResult result = Result(outcome, report, options);
    if (outcome == ConversionOutcome::kWritten) AddBodyNotes(report, true, result);
    if (outcome == ConversionOutcome::kRefused) {
      text_losses_matter = reading != Reading::kAnyPly && reading != Reading::kAny;
      if (reading == Reading::kWindow && input.ReadableAsAnyPly()) {
        result.Notes.push_back(ToUtf8(texts::kAnyPlyHint));
      }
    }
    return result;
  }
  if (VertexSource* vertices = input.Vertices()) {
    MeteredVertices metered(*vertices, metering);
    const ConversionOutcome outcome =
        RunConversion(meter.Enabled() ? metered : *vertices, options, report);
    FileResult result = Result(outcome, report, options);
    if (outcome == ConversionOutcome::kWritten) AddBodyNotes(report, false, result);
    if (vertices->LeftOut() > 0) {
      result.Notes.push_back(ToUtf8(texts::LeftOutVertices(vertices->LeftOut())));
    }
    return result;
  }
  FileResult result = Result(ConversionOutcome::kRefused, report, options);
  if (!input.RefusalReason().empty()) result.Notes.push_back(ToUtf8(input.RefusalReason()));
  return result;
}

// The first reading for the header: nullopt where it fails, for the run that follows meets the
// same fault and tells it as a run does.
std::optional<DrawingSurvey> SurveyInput(OpenedInput& input, const DrawingLook& look,
                                         const ConversionOptions& options) {
  try {
    if (LineSource* lines = input.Lines()) return SurveyDrawing(*lines, options);
    if (VertexSource* vertices = input.Vertices()) {
      if (look.NeedsAttributes()) vertices->KeepAttributes();
      return SurveyDrawing(*vertices, options);
    }
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

// The same file opened again from its first byte, for the run after its survey: its own
// descriptor, so that it is the very file the survey read.
std::unique_ptr<OpenedInput> Reopened(std::unique_ptr<OpenedInput> opened, const std::string& path,
                                      Reading reading, int code_page) {
  std::unique_ptr<ReadOnlyFile> file = opened->TakeFile();
  opened.reset();
  if (file->Rewind()) return OpenInput(std::move(file), reading, code_page);
  file.reset();
  return OpenInput(path, reading, code_page);
}

// Sets the run's style as `look` asks, reading the input a first time where the header needs
// it; a result when the input has not what the look asks of its points.
std::optional<FileResult> PrepareLook(std::unique_ptr<OpenedInput>& opened, const std::string& path,
                                      Reading reading, const DrawingLook& look, std::size_t index,
                                      const std::string& input, ConversionOptions& options) {
  const AttributeKinds kinds =
      opened->Vertices() != nullptr ? opened->Vertices()->Attributes() : AttributeKinds{};
  if (!AttributesProblem(look, kinds).empty()) {
    const bool colour = look.Colours && !kinds.Colour;
    return FileResult{
        false, ToUtf8(colour ? texts::kInputHasNoColour : texts::kInputHasNoLayerKey), {}};
  }
  std::optional<DrawingSurvey> survey;
  if (look.NeedsSurvey()) {
    survey = SurveyInput(*opened, look, options);
    opened = Reopened(std::move(opened), path, reading, options.Process.CodePage);
  }
  if (look.NeedsAttributes() && opened->Vertices() != nullptr) {
    opened->Vertices()->KeepAttributes();
  }
  ApplyDrawingLook(look, input, index, kinds, survey ? &*survey : nullptr, options.Style);
  return std::nullopt;
}

}  // namespace

FileResult ConvertFile(const std::string& input, const ConversionOptions& given_options,
                       ProgressMeter& meter, std::uint64_t expected_bytes, Reading reading,
                       const DrawingLook& look, std::size_t index) {
  // An input may be a pipe that never ends: a full disk or a reader gone ends the run at once.
  ConversionOptions options = given_options;
  options.EndAtFailedWrite = true;
  std::uint64_t reported = 0;
  FileResult result;
  std::unique_ptr<OpenedInput> opened;
  bool text_losses_matter = true;
  try {
    // Opened by its full path, which an open error names, as the window's does.
    auto open = [&] {
      return input == kStandardInputName
                 ? OpenInput(std::make_unique<ReadOnlyFile>(kStandardInputDescriptor, input),
                             reading, options.Process.CodePage)
                 : OpenInput(AbsolutePath(input), reading, options.Process.CodePage);
    };
    // Opens the input and, where the look asks, reads it a first time for the header; then
    // converts it.
    auto prepare_and_convert = [&] {
      opened = open();
      std::optional<FileResult> refused;
      if (look.Differs()) {
        refused = PrepareLook(opened, AbsolutePath(input), reading, look, index, input, options);
      }
      return refused ? *refused
                     : Convert(*opened, reading, options, meter, reported, text_losses_matter);
    };
    bool first_read_done = false;
    if (options.Shaping && options.Shaping->TwoReads()) {
      // A first read, of a regular file (the command line sees to it), gives the thinning what
      // it must know before it can keep a point; only a failure of it is told.
      ConversionOptions counting = options;
      counting.MeasureOnly = true;
      options.Shaping->BeginCountingRead();
      opened = open();
      result = Convert(*opened, reading, counting, meter, reported, text_losses_matter);
      options.Shaping->BeginWritingRead();
      first_read_done = result.Written;
      if (first_read_done) opened.reset();
    }
    if (first_read_done || !(options.Shaping && options.Shaping->TwoReads())) {
      result = prepare_and_convert();
    }
  } catch (const EEncodingError& error) {
    text_losses_matter = false;  // a file that does not decode has no text worth a note
    result = {false, ErrorLine(error.Message()), {}};
  } catch (const Exception& error) {
    result = {false, ErrorLine(error.Message()), {}};
  } catch (const std::bad_alloc&) {
    result = {false, ToUtf8(texts::kOutOfMemory), {}};
  } catch (const std::exception& error) {
    result = {false, ErrorLine(FromUtf8(error.what())), {}};
  } catch (...) {
    result = {false, ToUtf8(texts::kUnexpectedError), {}};
  }
  if (opened && opened->Text() && text_losses_matter) {
    std::vector<std::string> notes = LossNotes(opened->Text()->Losses());
    notes.insert(notes.end(), result.Notes.begin(), result.Notes.end());
    result.Notes = std::move(notes);
  }
  if (expected_bytes > reported) meter.AddBytes(expected_bytes - reported);
  meter.FileDone();
  return result;
}

}  // namespace pelmora::cli
