/*
 * Decides for each vertex whether the shaping keeps it, and makes the texts of its POINT. Shape
 * narrows the fields to ASCII, then hands them through the survey, the crops, the thinning and the
 * reshaping, stopping at the step that leaves the vertex out. When blocks are read on workers,
 * that path is split: a kCollect filter stops after the crops and stores candidates, and a
 * kAfterCollect filter on the run's thread takes the verdict from Decide and makes the texts with
 * Shape. The thinning's state is shared through RunShaping, so verdicts must be asked in file
 * order.
 */
#include "conversion/run/point_filter.h"

#include "conversion/messages/user_texts.h"
#include "conversion/numbers/flipped_field.h"

namespace pelmora {
namespace {

// A field as the shaper reads it: a code unit beyond ASCII makes it no decimal, which the
// shaper reads as 0, as the run reads a field that is no number.
std::string_view Narrow(std::u16string_view field, char (&room)[PointFilter::kShortText],
                        std::string& long_text) {
  char* out = room;
  // No terminator is written, so a field of exactly kShortText units still fits the room. The view
  // returned points into `room` or `long_text`, and both must outlive it.
  if (field.size() > PointFilter::kShortText) {
    long_text.resize(field.size());
    out = long_text.data();
  }
  for (std::size_t i = 0; i < field.size(); ++i) {
    out[i] = field[i] < 0x80 ? static_cast<char>(field[i]) : '\x01';
  }
  return std::string_view(out, field.size());
}

void Widen(const std::string& text, std::u16string& out) {
  out.resize(text.size());
  // Without the cast to unsigned char, a byte above 0x7F would be sign-extended where char is
  // signed.
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
}

void Include(FileExtents& extents, const std::u16string_view (&fields)[3],
             const shaping::VertexTexts& texts) {
  const bool first = extents.Vertices++ == 0;
  for (int axis = 0; axis < 3; ++axis) {
    shaping::DecimalView decimal;
    const bool is_decimal = shaping::ReadDecimal(texts[axis], decimal);
    if (!is_decimal) shaping::ReadDecimal("0", decimal);
    // Both comparisons are strict, so a later equal value leaves the first text in place: after 5,
    // 3 and 3.0 the low text is "3" and the high text "5". The first vertex sets both ends, as
    // there is nothing to compare with yet.
    const bool low = first || shaping::CompareDecimals(decimal, extents.Low[axis].View()) < 0;
    const bool high = first || shaping::CompareDecimals(decimal, extents.High[axis].View()) > 0;
    if (!low && !high) continue;
    const std::u16string_view text = is_decimal ? fields[axis] : u"0";
    shaping::Decimal value;
    shaping::Decimal::FromText(is_decimal ? texts[axis] : "0", value);
    if (low) {
      extents.Low[axis] = value;
      extents.LowText[axis] = text;
    }
    if (high) {
      extents.High[axis] = value;
      extents.HighText[axis] = text;
    }
  }
}

// Which field each written text is, unchanged, or -1 where the shaper computes it.
void SourcesOf(const shaping::ShapingOptions& options, int (&sources)[3]) {
  // The order of the tests matters: an origin or a scale makes all three texts computed, whatever
  // else is set. With SwapXy alone the sources are 1, 0, 2, so fields "1", "2", "3" are written as
  // "2", "1", "3".
  if (options.Origin || options.ScalePower) {
    sources[0] = sources[1] = sources[2] = -1;
  } else if (options.Flatten && options.Band) {
    sources[0] = sources[2] = -1;
    sources[1] = 2;  // the section's Y is the height as written
  } else {
    sources[0] = options.SwapXy ? 1 : 0;
    sources[1] = options.SwapXy ? 0 : 1;
    sources[2] = options.Flatten ? -1 : 2;
  }
}

}  // namespace

// The initializers read options_, the member's own copy, which must stay declared before the
// others because members are initialized in declaration order.
RunShaping::RunShaping(const shaping::ShapingOptions& options, bool surveys)
    : options_(options),
      thins_(options_.Thins()),
      crops_(options_.Box[0].Bounded() || options_.Box[1].Bounded() || options_.Box[2].Bounded() ||
             options_.ZRange.Bounded() || options_.Band),
      needs_values_(options_.Band ||
                    (options_.ThinCell && options_.Keep != shaping::ThinKeep::kFirst)),
      surveys_(surveys) {}

void PointFilter::Collect(const Fields& fields, const shaping::VertexTexts& texts, Extended z,
                          std::uint64_t line) {
  ThinningCandidate candidate;
  candidate.Z = z;
  // Shape has already counted this vertex in Asked, hence the - 1. Cropped vertices are counted
  // too, so the index is the place in the block, not in Items.
  candidate.Vertex = candidates_->Asked - 1;
  candidate.Line = line;
  // A cube beyond the grid is only noted here: a worker does not know how many vertices precede
  // its block, so Decide throws with the full number.
  candidate.BeyondGrid = !shaping_.Thinner().CubeOf(texts, candidate.Cube);
  for (int axis = 0; axis < 3; ++axis) {
    candidates_->Texts.append(fields[axis]);
    // Offsets rather than views, since Texts may move as it grows. Fields "1", "22", "3" put into
    // empty Texts end at 1, 3 and 4.
    candidate.TextEnd[axis] = candidates_->Texts.size();
  }
  candidates_->Items.push_back(candidate);
}

bool PointFilter::Decide(const ThinningCandidate& candidate, std::uint64_t vertices_before) {
  if (candidate.BeyondGrid) {
    // With 1000 vertices before the block, the candidate with Vertex 4 is reported as vertex 1005.
    throw EShapingError(texts::ShapingVertexBeyondGrid(vertices_before + candidate.Vertex + 1));
  }
  shaping::PointThinner& thinner = shaping_.Thinner();
  const shaping::PointThinner::Verdict verdict =
      shaping_.Counting() ? thinner.CountCube(candidate.Cube, candidate.Z)
                          : thinner.KeepsCube(candidate.Cube);
  // In a counting read the cube is still counted, but the answer is false for every candidate, so
  // none goes on to Shape.
  return !shaping_.Counting() && verdict == shaping::PointThinner::Verdict::kKeep;
}

const PointFilter::Fields* PointFilter::Shape(const Fields& fields, std::uint64_t line) {
  ++asked_;
  if (candidates_ != nullptr) ++candidates_->Asked;
  shaping::VertexTexts texts;
  for (int axis = 0; axis < 3; ++axis) {
    texts[axis] = Narrow(fields[axis], short_texts_[axis], narrow_[axis]);
  }
  if (FileExtents* survey = shaping_.Survey()) Include(*survey, fields, texts);
  // Values only where they are needed: reading them costs more than the texts' decimals.
  shaping::VertexValues values = {0, 0, 0};
  if (shaping_.NeedsValues()) {
    for (int axis = 0; axis < 3; ++axis) values[axis] = FieldReading(fields[axis]).Value();
  }
  const shaping::PointShaper& shaper = shaping_.Shaper();
  // After collecting, the crops are not asked again: the worker's filter has already applied them.
  if (stage_ != Stage::kAfterCollect && shaping_.Crops() && !shaper.InCrops(texts, values)) {
    return nullptr;
  }
  if (stage_ == Stage::kCollect) {
    Collect(fields, texts, values[2], line);
    // Here nullptr means that the vertex is put aside, not that it is dropped.
    return nullptr;
  }
  if (stage_ == Stage::kWhole && shaping_.Thins()) {
    shaping::PointThinner& thinner = shaping_.Thinner();
    const shaping::PointThinner::Verdict verdict =
        shaping_.Counting() ? thinner.Count(texts, values[2]) : thinner.Keeps(texts);
    if (verdict == shaping::PointThinner::Verdict::kBeyondGrid) {
      throw EShapingError(texts::ShapingVertexBeyondGrid(asked_));
    }
    if (verdict == shaping::PointThinner::Verdict::kDrop) return nullptr;
  }
  if (shaping_.Counting()) return nullptr;
  return Reshaped(fields, texts, values);
}

const PointFilter::Fields* PointFilter::Reshaped(const Fields& fields,
                                                 const shaping::VertexTexts& texts,
                                                 const shaping::VertexValues& values) {
  const shaping::PointShaper& shaper = shaping_.Shaper();
  if (!shaper.ChangesTexts()) {
    // These are views of the caller's fields, so the result lasts no longer than the text they
    // point into.
    for (int axis = 0; axis < 3; ++axis) out_[axis] = fields[axis];
    return &out_;
  }
  if (!shaper.Reshape(texts, values, reshaped_)) {
    std::u16string line(fields[0]);
    line.append(u" ").append(fields[1]).append(u" ").append(fields[2]);
    throw EShapingError(texts::ShapingVertexNotComputed(line));
  }
  int sources[3];
  SourcesOf(shaping_.Options(), sources);
  for (int axis = 0; axis < 3; ++axis) {
    if (sources[axis] >= 0) {
      // A value that only moves is taken from the original field, because the narrowed text holds
      // \x01 in place of units beyond ASCII.
      out_[axis] = fields[sources[axis]];
    } else {
      // The widened text lives in a member, one per axis, so that the view in out_ stays valid
      // after the return.
      Widen(reshaped_[axis], wide_[axis]);
      out_[axis] = wide_[axis];
    }
  }
  return &out_;
}

}  // namespace pelmora
