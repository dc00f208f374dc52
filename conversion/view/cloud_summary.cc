/*
 * Puts a text once through the run's own vertex phase with both flips off and keeps totals in
 * place of the points. SummariseText checks the header, sends the document to a sink that only
 * counts bytes, and passes points through the options' callback to CloudSummaryBuilder, which
 * widens the bounds, feeds three rasters and adds up what each flip would change. The builder
 * writes into the caller's CloudSummary by reference, so that must outlive it.
 */
#include "conversion/view/cloud_summary.h"

#include <algorithm>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/files/byte_sink.h"
#include "conversion/input/header_check.h"
#include "conversion/numbers/flipped_field.h"
#include "conversion/numbers/float_ops.h"
#include "conversion/numbers/fp_flags.h"
#include "conversion/run/vertex_phase.h"

namespace pelmora {
namespace {

// Counts the bytes of a run's document and drops them.
class CountingSink : public ByteSink {
 public:
  explicit CountingSink(const std::function<void()>& cancel_point) : cancel_point_(cancel_point) {}
  void Write(std::string_view bytes) override {
    bytes_ += bytes.size();
    // Cancelling works by a throw from here, so it is noticed only when the writer passes bytes
    // on.
    if (cancel_point_) cancel_point_();
  }
  std::uint64_t Bytes() const { return bytes_; }

 private:
  const std::function<void()>& cancel_point_;
  std::uint64_t bytes_ = 0;
};

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// The first value replaces both bounds, as their initial 0 is not a point: a first value of 5
// gives 5 to 5, not 0 to 5.
void Widen(AxisBounds& bounds, double value, bool first) {
  if (first || value < bounds.Min) bounds.Min = value;
  if (first || value > bounds.Max) bounds.Max = value;
}

}  // namespace

CloudSummaryBuilder::CloudSummaryBuilder(CloudSummary& summary, int code_page)
    : summary_(summary), code_page_number_(code_page) {}

CloudSummaryBuilder::~CloudSummaryBuilder() = default;

std::int64_t CloudSummaryBuilder::FlipDelta(std::u16string_view text) {
  std::size_t as_written = text.size();
  // An ASCII text takes one byte per unit; any other has to be encoded to learn its length.
  if (!IsAscii(text)) {
    if (!code_page_) code_page_ = std::make_unique<CodePage>(code_page_number_);
    encoded_.clear();
    code_page_->Encode(text, encoded_);
    as_written = encoded_.size();
  }
  // The flipped text, made as the run makes it; it is always ASCII.
  char16_t flipped[kMaxFormattedLength];
  std::size_t flipped_length;
  ScannedField field{text, {}};
  if (ScanNumber(text, u'.', field.number)) {
    flipped_length = FormatFlippedText(field, flipped);
  } else {
    flipped_length = FormatFlippedField(FieldReading(text), flipped);
  }
  // Cast before subtracting, since the result may be negative: 4 bytes that flip to 3 give -1,
  // where unsigned lengths would wrap.
  return static_cast<std::int64_t>(flipped_length) - static_cast<std::int64_t>(as_written);
}

void CloudSummaryBuilder::Add(const SeamPoint& point) {
  // The run's own flags stay as its arithmetic leaves them.
  FpFlagsGuard run_flags;
  const double x = StoreAsDouble(point.X);
  const double y = StoreAsDouble(point.Y);
  const double z = StoreAsDouble(point.Z);
  // Read before Points is raised at the end, or the first point would be widened against the
  // initial zeros.
  const bool first = summary_.Points == 0;
  Widen(summary_.X, x, first);
  Widen(summary_.Y, y, first);
  Widen(summary_.Z, z, first);
  summary_.Plan.Add(x, y);
  summary_.Front.Add(x, z);
  summary_.Side.Add(y, z);
  summary_.FlipYBytes += FlipDelta(point.YText);
  summary_.FlipZBytes += FlipDelta(point.ZText);
  ++summary_.Points;
}

CloudSummary SummariseText(LineSource& lines, const ProcessSettings& process,
                           const std::function<void()>& cancel_point) {
  CloudSummary summary;
  FpFlagsGuard caller_flags;
  std::u16string first_lines[kHeaderLineCount];
  std::size_t count = 0;
  std::u16string_view line;
  while (count < kHeaderLineCount && lines.Next(line)) first_lines[count++].assign(line);
  // A text with too few lines is refused like a bad header, with Accepted left false.
  if (count < kHeaderLineCount || !PlyHeaderAccepted(first_lines)) return summary;
  summary.Accepted = true;

  ConversionOptions options;
  options.Process = process;
  options.Choices.FlipY = false;
  options.Choices.FlipZ = false;
  CloudSummaryBuilder builder(summary, process.CodePage);
  options.Points = [&builder](const SeamPoint& point) { builder.Add(point); };

  CountingSink counted(cancel_point);
  DxfWriter dxf(process.CodePage, options.Style, &counted);
  AddDxfHeader(dxf);
  AddLineTypeTable(dxf);
  BeginEntities(dxf);
  summary.BeginningBytes = dxf.Bytes().size();
  const BodyReading body = RunVertexPhase(first_lines, lines, options, dxf);
  // Bytes still held by the writer reach the sink only now; counted earlier, PointBytes would fall
  // short. With 1000 bytes of beginning and 51000 in all, it is 50000.
  dxf.Flush();
  summary.Extents = body.Extents;
  summary.PointBytes = counted.Bytes() - summary.BeginningBytes;
  return summary;
}

}  // namespace pelmora
