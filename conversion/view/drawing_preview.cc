#include "conversion/view/drawing_preview.h"

#include "conversion/dxf/dxf_writer.h"
#include "conversion/files/byte_sink.h"
#include "conversion/numbers/fp_flags.h"

namespace pelmora {
namespace {

class CountingSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
  std::uint64_t Bytes() const { return bytes_; }

 private:
  std::uint64_t bytes_ = 0;
};

}  // namespace

std::uint64_t FrameAndTrailerBytes(const ReferenceFrame& frame, bool make_mesh, int code_page,
                                   const DxfStyle& style) {
  CountingSink counted;
  {
    DxfWriter dxf(code_page, style, &counted);
    AddReferenceFrame(dxf, frame, make_mesh);
    AddDxfTrailer(dxf);
    dxf.Flush();
  }
  return counted.Bytes();
}

DrawingPreview PreviewDrawing(const CloudSummary& summary, const ConversionOptions& options) {
  FpFlagsGuard caller_flags;
  DrawingPreview preview;
  const UserChoices& choices = options.Choices;
  preview.MakesMesh = choices.MakeMesh;
  preview.FlipsY = choices.FlipY;
  preview.FlipsZ = choices.FlipZ;
  if (!summary.Accepted) return preview;
  const double pitch = ReadPitch(choices.PitchText, PitchFormat(options));
  preview.Frame = SizeReferenceFrame(summary.Extents, pitch, choices.FlipZ);
  if (choices.MakeMesh && !GridIsBounded(preview.Frame)) {
    preview.Outcome = ConversionOutcome::kTooManyMeshLines;
    return preview;
  }
  preview.Outcome = ConversionOutcome::kWritten;
  preview.Records = summary.Points + FrameRecordCount(preview.Frame, choices.MakeMesh);
  std::int64_t points = static_cast<std::int64_t>(summary.PointBytes);
  if (choices.FlipY) points += summary.FlipYBytes;
  if (choices.FlipZ) points += summary.FlipZBytes;
  preview.Bytes = summary.BeginningBytes + static_cast<std::uint64_t>(points) +
                  FrameAndTrailerBytes(preview.Frame, choices.MakeMesh,
                                       options.Process.CodePage, options.Style);
  return preview;
}

}  // namespace pelmora
