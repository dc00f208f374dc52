#include "conversion/run/conversion_run.h"

#include <optional>
#include <string>
#include <string_view>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/files/byte_sink.h"
#include "conversion/files/safe_output_file.h"
#include "conversion/input/header_check.h"
#include "conversion/messages/user_texts.h"
#include "conversion/numbers/fp_flags.h"
#include "conversion/run/reference_frame.h"
#include "conversion/run/run_progress.h"
#include "conversion/run/vertex_phase.h"

namespace pelmora {

namespace {

// The count a line "element vertex N" names (the words in any case), when N follows as a whole
// number.
std::optional<std::uint64_t> DeclaredCount(std::u16string_view line) {
  constexpr std::u16string_view kWords = u"element vertex";
  std::u16string lowered(line);
  for (char16_t& c : lowered) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  }
  const std::size_t words = lowered.find(kWords);
  if (words == std::u16string::npos) return std::nullopt;
  std::u16string_view rest = line.substr(words + kWords.size());
  while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\t')) rest.remove_prefix(1);
  std::uint64_t count = 0;
  std::size_t digits = 0;
  for (; digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9'; ++digits) {
    if (count > (UINT64_MAX - 9) / 10) return std::nullopt;
    count = count * 10 + static_cast<std::uint64_t>(rest[digits] - u'0');
  }
  if (digits == 0) return std::nullopt;
  return count;
}

// Ends a run at its first failed write (ConversionOptions::EndAtFailedWrite): nothing more can
// reach the drawing, and an endless input (a pipe) would otherwise be read for ever with the
// disk held full.
struct WriteFailed {};

// The run's file, which throws WriteFailed from the write that fails, through the reading, to
// WriteDrawing, when the run ends there.
class StoppingSink : public ByteSink {
 public:
  StoppingSink(SafeOutputFile& file, bool stops) : file_(file), stops_(stops) {}

  void Write(std::string_view bytes) override {
    file_.Write(bytes);
    if (stops_ && file_.Failed()) throw WriteFailed();
  }

 private:
  SafeOutputFile& file_;
  bool stops_;
};

// The file of a run that is observed: tells the observer of every block handed to the file.
class ObservedSink : public ByteSink {
 public:
  ObservedSink(ByteSink& file, const RunObserver& observer, RunProgress& progress)
      : file_(file), observer_(observer), progress_(progress) {}

  void Write(std::string_view bytes) override {
    file_.Write(bytes);
    progress_.BytesWritten += bytes.size();
    observer_(progress_);
  }

 private:
  ByteSink& file_;
  const RunObserver& observer_;
  RunProgress& progress_;
};

// The sink of a run that only measures its drawing.
class MeasuringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
  std::uint64_t Bytes() const { return bytes_; }

 private:
  std::uint64_t bytes_ = 0;
};

// Writes the drawing whose vertices `read_vertices` adds to the writer it is given, returning
// what it read: the document's beginning, the pitch, the vertices, the frame, the end.
// With no file, the drawing is only measured.
template <class ReadVertices>
ConversionOutcome WriteDrawingUntilAWriteFails(SafeOutputFile* file,
                                               const ConversionOptions& options, RunReport& report,
                                               ReadVertices read_vertices) {
  RunProgress progress;
  const RunObserver& observer = options.Observer;
  MeasuringSink measuring;
  std::optional<StoppingSink> stopping;
  if (file != nullptr) stopping.emplace(*file, options.EndAtFailedWrite);
  ByteSink& target = stopping ? static_cast<ByteSink&>(*stopping) : measuring;
  ObservedSink observed(target, observer, progress);
  DxfWriter dxf(options.Process.CodePage, options.Style,
                observer ? static_cast<ByteSink*>(&observed) : &target);
  AddDxfHeader(dxf);
  AddLineTypeTable(dxf);
  AddLayerTable(dxf);
  BeginEntities(dxf);

  const double pitch = ReadPitch(options.Choices.PitchText, PitchFormat(options));
  const BodyReading body = read_vertices(dxf);
  report.Tally = body.Tally;

  const ReferenceFrame frame = SizeReferenceFrame(body.Extents, pitch, options.Choices.FlipZ);
  if (options.Choices.MakeMesh && !GridIsBounded(frame)) {
    return ConversionOutcome::kTooManyMeshLines;
  }
  if (observer) {
    progress.FrameRecords = FrameRecordCount(frame, options.Choices.MakeMesh);
    observer(progress);
  }
  AddReferenceFrame(dxf, frame, options.Choices.MakeMesh, &progress.FrameRecordsAdded);
  AddDxfTrailer(dxf);

  dxf.Flush();
  if (observer) observer(progress);  // the last moment the run can still be stopped
  if (file == nullptr) {
    report.MeasuredBytes = measuring.Bytes();
    return ConversionOutcome::kWritten;
  }
  if (file->Commit()) return ConversionOutcome::kWritten;
  report.WriteError = file->Error();
  return ConversionOutcome::kNotWritten;
}

template <class ReadVertices>
ConversionOutcome WriteDrawing(const ConversionOptions& options, RunReport& report,
                               ReadVertices read_vertices) {
  // The document goes to a temporary file while it is made. Every way out but a commit
  // removes it: a fault, the source's error, a refused grid, the observer's cancellation, a
  // failed write.
  if (options.MeasureOnly) {
    return WriteDrawingUntilAWriteFails(nullptr, options, report, read_vertices);
  }
  std::optional<SafeOutputFile> file;
  if (options.OutputDescriptor) {
    file.emplace(SafeOutputFile::Descriptor{*options.OutputDescriptor});
  } else {
    file.emplace(options.OutputPath);
  }
  try {
    return WriteDrawingUntilAWriteFails(&*file, options, report, read_vertices);
  } catch (const WriteFailed&) {
    file->Discard();
    report.WriteError = file->Error();
    return ConversionOutcome::kNotWritten;
  }
}

}  // namespace

ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options) {
  RunReport ignored;
  return RunConversion(lines, options, ignored);
}

ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options,
                                RunReport& report) {
  report = RunReport();
  // The vertex phase leaves the x87 flags as its arithmetic sets them; the caller gets its own
  // back, also when a fault ends the run.
  FpFlagsGuard caller_flags;
  // The header check needs only to know that there are eight lines; those are kept, as the
  // source hands each line out only once, and the vertex phase walks them first.
  std::u16string first_lines[kHeaderLineCount];
  std::size_t count = 0;
  std::u16string_view line;
  while (count < kHeaderLineCount && lines.Next(line)) first_lines[count++].assign(line);
  if (count < kHeaderLineCount || !PlyHeaderAccepted(first_lines)) {
    return ConversionOutcome::kRefused;
  }
  report.DeclaredVertices = DeclaredCount(first_lines[2]);
  return WriteDrawing(options, report, [&](DxfWriter& dxf) {
    return RunVertexPhase(first_lines, lines, options, dxf);
  });
}

ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options) {
  RunReport ignored;
  return RunConversion(vertices, options, ignored);
}

ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options,
                                RunReport& report) {
  report = RunReport();
  FpFlagsGuard caller_flags;
  return WriteDrawing(options, report,
                      [&](DxfWriter& dxf) { return RunVertexPhase(vertices, options, dxf); });
}

std::u16string OutcomeMessage(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::kRefused:
      return std::u16string(texts::kUnsupportedFormat);
    case ConversionOutcome::kNotWritten:
      return std::u16string(texts::kDxfNotWritten);
    case ConversionOutcome::kWritten:
      return std::u16string(texts::kDxfWritten);
    case ConversionOutcome::kTooManyMeshLines:
      return std::u16string(texts::kTooManyMeshLines);
  }
  return std::u16string();
}

std::string OutputFileName(std::string_view source_file_name) {
  const std::size_t last = source_file_name.find_last_of("./");
  std::string name(source_file_name);
  if (last != std::string_view::npos && source_file_name[last] == '.') name.resize(last);
  return name + ".dxf";
}

}  // namespace pelmora
