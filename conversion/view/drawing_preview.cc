/*
 * Works out what a run would write from a CloudSummary alone. PreviewDrawing sizes the frame, then
 * adds the measured bytes of the beginning and the points, corrected for the chosen flips, to
 * those of the frame and trailer. The latter come from FrameAndTrailerBytes, which really
 * generates the records into a counting sink and can be stopped from another thread through an
 * atomic flag.
 */
#include "conversion/view/drawing_preview.h"

#include "conversion/dxf/dxf_writer.h"
#include "conversion/files/byte_sink.h"
#include "conversion/numbers/fp_flags.h"

namespace pelmora {
namespace {

// Thrown by the sink to unwind out of the writer, and turned into an empty result by
// FrameAndTrailerBytes.
struct Stopped {};

class CountingSink : public ByteSink {
 public:
  explicit CountingSink(const std::atomic<bool>* stop) : stop_(stop) {}
  void Write(std::string_view bytes) override {
    // Relaxed order is enough, as the flag announces no other data.
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw Stopped();
    bytes_ += bytes.size();
  }
  std::uint64_t Bytes() const { return bytes_; }

 private:
  const std::atomic<bool>* stop_;
  std::uint64_t bytes_ = 0;
};

}  // namespace

std::optional<std::uint64_t> FrameAndTrailerBytes(const ReferenceFrame& frame, bool make_mesh,
                                                  int code_page, const DxfStyle& style,
                                                  const std::atomic<bool>* stop) {
  FpFlagsGuard caller_flags;
  CountingSink counted(stop);
  try {
    DxfWriter dxf(code_page, style, &counted);
    AddReferenceFrame(dxf, frame, make_mesh);
    AddDxfTrailer(dxf);
    // Inside the try because it too can write to the sink and so throw Stopped.
    dxf.Flush();
  } catch (const Stopped&) {
    return std::nullopt;
  }
  return counted.Bytes();
}

DrawingPreview PreviewDrawing(const CloudSummary& summary, const ConversionOptions& options,
                              std::uint64_t most_counted) {
  FpFlagsGuard caller_flags;
  DrawingPreview preview;
  const UserChoices& choices = options.Choices;
  preview.MakesMesh = choices.MakeMesh;
  preview.FlipsY = choices.FlipY;
  preview.FlipsZ = choices.FlipZ;
  // Outcome is still kRefused here, and the pitch is not read, so a bad pitch raises no fault for
  // a refused text.
  if (!summary.Accepted) return preview;
  const double pitch = ReadPitch(choices.PitchText, PitchFormat(options));
  preview.Frame = SizeReferenceFrame(summary.Extents, pitch, choices.FlipZ);
  if (choices.MakeMesh && !GridIsBounded(preview.Frame)) {
    preview.Outcome = ConversionOutcome::kTooManyMeshLines;
    return preview;
  }
  preview.Outcome = ConversionOutcome::kWritten;
  const std::uint64_t frame_records = FrameRecordCount(preview.Frame, choices.MakeMesh);
  preview.Records = summary.Points + frame_records;
  // Signed, since a flip can shorten the records: 50000 with -120 for Y and 80 for Z gives 49960.
  std::int64_t points = static_cast<std::int64_t>(summary.PointBytes);
  if (choices.FlipY) points += summary.FlipYBytes;
  if (choices.FlipZ) points += summary.FlipZBytes;
  preview.Bytes = summary.BeginningBytes + static_cast<std::uint64_t>(points);
  if (frame_records <= most_counted) {
    // No stop flag is passed, so the result always holds a value and can be dereferenced.
    preview.Bytes += *FrameAndTrailerBytes(preview.Frame, choices.MakeMesh,
                                           options.Process.CodePage, options.Style);
    preview.BytesKnown = true;
  }
  return preview;
}

}  // namespace pelmora
