#include "conversion/run/conversion_run.h"

#include <optional>
#include <string>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/files/safe_output_file.h"
#include "conversion/input/header_check.h"
#include "conversion/messages/user_texts.h"
#include "conversion/numbers/fp_flags.h"
#include "conversion/run/reference_frame.h"
#include "conversion/run/vertex_phase.h"

namespace pelmora {

namespace {

// Writes the drawing whose vertices `read_vertices` adds to the writer it is given, returning
// their extents: the document's beginning, the pitch, the vertices, the frame, the end.
template <class ReadVertices>
ConversionOutcome WriteDrawing(const ConversionOptions& options, int& write_error,
                               ReadVertices read_vertices) {
  // The document goes to a temporary file while it is made. Every way out but a commit
  // removes it: a fault, the source's error, a refused grid.
  std::optional<SafeOutputFile> file;
  if (options.OutputDescriptor) {
    file.emplace(SafeOutputFile::Descriptor{*options.OutputDescriptor});
  } else {
    file.emplace(options.OutputPath);
  }
  DxfWriter dxf(options.Process.CodePage, &*file);
  AddDxfHeader(dxf);
  AddLineTypeTable(dxf);
  BeginEntities(dxf);

  const double pitch = ReadPitch(options.Choices.PitchText, options.Process.Format);
  const PointExtents extents = read_vertices(dxf);

  const ReferenceFrame frame = SizeReferenceFrame(extents, pitch, options.Choices.FlipZ);
  if (options.Choices.MakeMesh && !GridIsBounded(frame)) {
    return ConversionOutcome::kTooManyMeshLines;
  }
  AddReferenceFrame(dxf, frame, options.Choices.MakeMesh);
  AddDxfTrailer(dxf);

  dxf.Flush();
  if (file->Commit()) return ConversionOutcome::kWritten;
  write_error = file->Error();
  return ConversionOutcome::kNotWritten;
}

}  // namespace

ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options) {
  int ignored;
  return RunConversion(lines, options, ignored);
}

ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options,
                                int& write_error) {
  write_error = 0;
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
  return WriteDrawing(options, write_error, [&](DxfWriter& dxf) {
    return RunVertexPhase(first_lines, lines, options, dxf);
  });
}

ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options) {
  int ignored;
  return RunConversion(vertices, options, ignored);
}

ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options,
                                int& write_error) {
  write_error = 0;
  FpFlagsGuard caller_flags;
  return WriteDrawing(options, write_error,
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
