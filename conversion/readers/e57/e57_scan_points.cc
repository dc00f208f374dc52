/*
 * Decodes the records of one scan in runs and appends them to a vertex block. The constructor
 * settles once, from the pose and the field types, whether coordinates are computed or kept and
 * which of the block's stores they go to. After that each Read fills the section's streams, takes
 * equally long runs from every field it needs into the reused buffers, cuts them at the first
 * value outside its limits, and hands the rest to one of the Add methods. The streams have to
 * advance together, because a record is nothing more than the same index in each run.
 */
#include "conversion/readers/e57/e57_scan_points.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "conversion/numbers/shortest_float.h"
#include "conversion/readers/e57/e57_error.h"
#include "conversion/readers/e57/e57_texts.h"

namespace pelmora {
namespace {

// Matches the bytes AddDoubleRun and AddComputed append: x, y and z at 0, 8 and 16 of a 24-byte
// record. Change them together.
constexpr RecordLayout kDoublesLayout = {
    3 * sizeof(double),
    {0, sizeof(double), 2 * sizeof(double)},
    {ValueType::kFloat64, ValueType::kFloat64, ValueType::kFloat64},
    false};

// Whether values have to be fetched from the section. A constant field is filled in from its
// minimum and a String is not decoded, so neither may hold back the number of records available.
// The constructor and Read have to use this same test, since Read asks only for streams the
// constructor listed.
bool HasStream(const E57Field& field) { return field.Bits > 0 && field.Type != E57FieldType::kString; }

}  // namespace

const RecordLayout& E57ScanPoints::DoublesLayout() { return kDoublesLayout; }

// Keeps a reference to the scan, not a copy, so the scan must outlive this object and its Fields
// must not move.
E57ScanPoints::E57ScanPoints(E57Pages& pages, const E57Scan& scan, std::uint64_t scan_number)
    : scan_(scan), scan_number_(scan_number) {
  std::vector<int> wanted;
  for (const int field : scan.Coordinate) {
    if (HasStream(scan.Fields[static_cast<std::size_t>(field)])) wanted.push_back(field);
  }
  if (scan.InvalidState >= 0 && HasStream(scan.Fields[static_cast<std::size_t>(scan.InvalidState)])) {
    wanted.push_back(scan.InvalidState);
  }
  section_ = std::make_unique<E57Section>(pages, scan, scan_number, wanted);

  computed_ = scan.Spherical || !scan.Pose.Identity();
  if (computed_) {
    // The products are formed in long double so that the matrix is not already rounded to doubles.
    // The quaternion is not normalized: (2, 0, 0, 0) gives 4 times the identity. With w = z = √½
    // the matrix turns (1, 0, 0) into (0, 1, 0).
    const long double w = scan.Pose.Rotation[0];
    const long double x = scan.Pose.Rotation[1];
    const long double y = scan.Pose.Rotation[2];
    const long double z = scan.Pose.Rotation[3];
    const long double r[3][3] = {{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
                                 {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
                                 {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
    std::memcpy(rotation_, r, sizeof r);
    for (int i = 0; i < 3; ++i) translation_[i] = scan.Pose.Translation[i];
    // Computed coordinates are doubles whatever the stored types were, so the axes are left empty
    // and the kinds unset; Read must test computed_ before it looks at axis_kind_.
    kind_ = VertexBlock::Kind::kRecords;
    return;
  }
  // An entry stays empty for an Integer or a Float; the decimal code reads an empty one as offset
  // 0 with no decimals.
  axes_.resize(3);
  int decimals = 0;
  int doubles = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const E57Field& field = scan.Fields[static_cast<std::size_t>(scan.Coordinate[axis])];
    AxisKind kind = AxisKind::kDouble;
    if (field.Type == E57FieldType::kInteger) {
      kind = AxisKind::kDecimal;
    } else if (field.Type == E57FieldType::kScaledInteger) {
      const E57ScaledAxis& scaled =
          axes_[static_cast<std::size_t>(axis)].emplace(field.Scale, field.Offset, field.Minimum, field.Maximum);
      // Takes the most compact exact form that holds every raw value. Scale 0.001 with offset 0
      // and small limits gives decimals; with offset 1e18 the offset is 10^21 units, too large for
      // 64 bits, so the axis is written as exact text; scale 0.0005 is no power of ten and gives
      // doubles.
      kind = scaled.Scaled() ? AxisKind::kDecimal
                             : scaled.Exact() ? AxisKind::kExactText : AxisKind::kDouble;
    }
    axis_kind_[axis] = kind;
    decimals += kind == AxisKind::kDecimal;
    doubles += kind == AxisKind::kDouble;
  }
  // A block has one kind for all three axes, so any mixture falls back to texts: Integer x and y
  // with a Float z counts 2 decimals and 1 double.
  kind_ = decimals == 3  ? VertexBlock::Kind::kDecimals
          : doubles == 3 ? VertexBlock::Kind::kRecords
                         : VertexBlock::Kind::kTexts;
}

// Only the vector chosen by `raw` is filled, and only up to FirstOutside; entries after that are
// left over and must not be read. The stream still moves on by the full count, which keeps it in
// step with the others.
void E57ScanPoints::TakeRun(int field_index, std::size_t count, bool raw, Run& run) {
  const E57Field& field = scan_.Fields[static_cast<std::size_t>(field_index)];
  run.FirstOutside = count;
  if (raw) {
    run.Raw.resize(count);
  } else {
    run.Number.resize(count);
  }
  if (field.Type == E57FieldType::kString) {
    std::fill_n(run.Number.begin(), count, 0.0);
    return;
  }
  const bool integer = field.Type != E57FieldType::kFloat;
  if (integer && field.Bits == 0) {
    // A constant field: every value is its minimum.
    if (raw) {
      std::fill_n(run.Raw.begin(), count, field.Minimum);
    } else {
      // Rounded in the same two steps as a streamed ScaledInteger below, so a constant field gives
      // the same double as a varying one with that raw value.
      const double number = field.Type == E57FieldType::kScaledInteger
                                ? static_cast<double>(field.Minimum) * field.Scale + field.Offset
                                : static_cast<double>(field.Minimum);
      std::fill_n(run.Number.begin(), count, number);
    }
    return;
  }
  run.Stored.resize(count);
  std::uint64_t* stored = run.Stored.data();
  section_->Stream(field_index).TakeRun(stored, count);
  if (!integer) {
    double* number = run.Number.data();
    if (field.Single) {
      for (std::size_t i = 0; i < count; ++i) {
        // The value is in the low 32 bits. Widening to double is exact, so the single nearest 0.1
        // later reads 0.10000000149011612, not 0.1.
        number[i] = std::bit_cast<float>(static_cast<std::uint32_t>(stored[i]));
      }
    } else {
      for (std::size_t i = 0; i < count; ++i) number[i] = std::bit_cast<double>(stored[i]);
    }
    return;
  }
  // Subtracting as unsigned gives the right distance even for the full 64-bit range, where a
  // signed difference would overflow. Stored values count from the minimum, so limits 0 to 9 give
  // span 9 in 4 bits, and the stored values 10 to 15 can occur but are outside.
  const std::uint64_t span =
      static_cast<std::uint64_t>(field.Maximum) - static_cast<std::uint64_t>(field.Minimum);
  for (std::size_t i = 0; i < count; ++i) {
    if (stored[i] > span) {
      run.FirstOutside = i;
      // Shortens the conversions below to the values before the bad one.
      count = i;
      break;
    }
  }
  // In two's complement, minimum + stored wraps as the exact sum does whenever it fits.
  const std::uint64_t minimum = static_cast<std::uint64_t>(field.Minimum);
  if (raw) {
    std::int64_t* out = run.Raw.data();
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int64_t>(minimum + stored[i]);
  } else if (field.Type == E57FieldType::kScaledInteger) {
    double* out = run.Number.data();
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = static_cast<double>(static_cast<std::int64_t>(minimum + stored[i])) * field.Scale +
               field.Offset;
    }
  } else {
    double* out = run.Number.data();
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = static_cast<double>(static_cast<std::int64_t>(minimum + stored[i]));
    }
  }
}

void E57ScanPoints::Read(std::size_t records, VertexBlock& block, std::uint64_t& left_out) {
  // Asking for 0 records still reads one, so each successful call makes progress. Call this only
  // while Done() is false: with no records left, the count is 0 and ends in the exception below.
  const std::uint64_t wanted = std::min<std::uint64_t>(
      {std::max<std::size_t>(records, 1), kMaxRecordsAtOnce, scan_.RecordCount - read_});
  section_->Fill(wanted);
  // The streams may hold different numbers of decoded values after Fill, so the run is as long as
  // the shortest. When every field is constant nothing limits it and all the wanted records are
  // made.
  std::uint64_t available = wanted;
  for (const int field : scan_.Coordinate) {
    if (HasStream(scan_.Fields[static_cast<std::size_t>(field)])) {
      available = std::min(available, section_->Stream(field).Available());
    }
  }
  if (scan_.InvalidState >= 0 && HasStream(scan_.Fields[static_cast<std::size_t>(scan_.InvalidState)])) {
    available = std::min(available, section_->Stream(scan_.InvalidState).Available());
  }
  // A run shorter than wanted is normal and the next call goes on from there; only an empty one
  // means that the records have ended early.
  if (available == 0) {
    throw E57Error(texts::E57FileError(
        texts::E57ScanError(scan_number_, texts::E57RecordsEndEarly(read_, scan_.RecordCount))));
  }
  const std::size_t count = static_cast<std::size_t>(available);
  bool raw[3];
  for (int axis = 0; axis < 3; ++axis) {
    // Computed coordinates need numbers even from integer fields, while exact axes keep raw values
    // so that no digit is lost in a double.
    raw[axis] = !computed_ && axis_kind_[axis] != AxisKind::kDouble;
    TakeRun(scan_.Coordinate[axis], count, raw[axis], runs_[axis]);
  }
  const bool has_state = scan_.InvalidState >= 0;
  if (has_state) TakeRun(scan_.InvalidState, count, false, runs_[3]);

  // Records are read in order, each field's value in turn, and the first value outside its
  // field's limits ends the reading: the records before it are kept.
  std::size_t end = count;
  int outside = -1;
  // The strict comparison lets the earlier slot win a tie, which is the order within a record. If
  // x and z both fail at record 7, x is reported; if z fails at 5 and x at 7, reading ends at 5
  // with z.
  for (int slot = 0; slot < (has_state ? 4 : 3); ++slot) {
    if (runs_[slot].FirstOutside < end) {
      end = runs_[slot].FirstOutside;
      outside = slot;
    }
  }
  const double* state = has_state ? runs_[3].Number.data() : nullptr;
  if (!computed_ && kind_ == VertexBlock::Kind::kDecimals) {
    AddDecimalRun(end, state, block, left_out);
  } else if (!computed_ && kind_ == VertexBlock::Kind::kRecords) {
    AddDoubleRun(end, state, block, left_out);
  } else {
    for (std::size_t r = 0; r < end; ++r) {
      std::int64_t raw_values[3] = {};
      double value[3];
      for (int axis = 0; axis < 3; ++axis) {
        if (raw[axis]) {
          raw_values[axis] = runs_[axis].Raw[r];
          // A placeholder: AddStored takes an exact axis from its raw value.
          value[axis] = 0;
        } else {
          value[axis] = runs_[axis].Number[r];
        }
      }
      // The state is tested before the coordinates, so a record that is both marked invalid and
      // not finite is counted once.
      if (state != nullptr && state[r] != 0) {
        ++left_out;
      } else if (computed_) {
        AddComputed(value, block, left_out);
      } else {
        AddStored(raw_values, value, block, left_out);
      }
    }
  }
  // Thrown only after the good records have been appended and counted, so the caller's block holds
  // them when the exception arrives.
  if (outside >= 0) {
    const int field = outside < 3 ? scan_.Coordinate[outside] : scan_.InvalidState;
    throw E57Error(texts::E57FileError(texts::E57ScanError(
        scan_number_,
        texts::E57ValueOutsideLimits(scan_.Fields[static_cast<std::size_t>(field)].Path))));
  }
  // Counts records consumed, including those left out, as Done() compares it with the scan's
  // record count.
  read_ += available;
}

void E57ScanPoints::AddDecimalRun(std::size_t count, const double* state, VertexBlock& block,
                                  std::uint64_t& left_out) {
  // A decimal's units are the offset in units of the scale plus the raw value. Both taken to 64
  // bits in two's complement, their sum wraps to the exact one, which fits 64 bits.
  std::uint64_t base[3];
  int decimals[3];
  for (int axis = 0; axis < 3; ++axis) {
    const auto& scaled = axes_[static_cast<std::size_t>(axis)];
    const ScaledDecimal zero = scaled ? scaled->Decimal(0) : ScaledDecimal{0, 0};
    base[axis] = static_cast<std::uint64_t>(zero.Units);
    decimals[axis] = zero.Decimals;
  }
  const std::int64_t* raw[3] = {runs_[0].Raw.data(), runs_[1].Raw.data(), runs_[2].Raw.data()};
  const std::size_t first = block.Decimals.size();
  // Room is made for every record and cut back at the end to what was written, since left-out
  // records do not advance `out`. What the block held before stays in front.
  block.Decimals.resize(first + 3 * count);
  ScaledDecimal* out = block.Decimals.data() + first;
  for (std::size_t r = 0; r < count; ++r) {
    if (state != nullptr && state[r] != 0) {
      ++left_out;
      continue;
    }
    for (int axis = 0; axis < 3; ++axis) {
      // With scale 0.001 and offset 500000 the base is 500000000 units, so raw 123456 gives
      // 500123456 with 3 decimals, which is 500123.456.
      out[axis] = ScaledDecimal{
          static_cast<std::int64_t>(base[axis] + static_cast<std::uint64_t>(raw[axis][r])),
          decimals[axis]};
    }
    out += 3;
  }
  block.Decimals.resize(static_cast<std::size_t>(out - block.Decimals.data()));
}

void E57ScanPoints::AddDoubleRun(std::size_t count, const double* state, VertexBlock& block,
                                 std::uint64_t& left_out) {
  const double* x = runs_[0].Number.data();
  const double* y = runs_[1].Number.data();
  const double* z = runs_[2].Number.data();
  const std::size_t first = block.Records.size();
  block.Records.resize(first + 3 * sizeof(double) * count);
  char* out = block.Records.data() + first;
  for (std::size_t r = 0; r < count; ++r) {
    if (state != nullptr && state[r] != 0) {
      ++left_out;
      continue;
    }
    if (!std::isfinite(x[r]) || !std::isfinite(y[r]) || !std::isfinite(z[r])) {
      ++left_out;
      continue;
    }
    const double record[3] = {x[r], y[r], z[r]};
    // Copied as bytes because the block's records are characters, with no alignment for doubles to
    // rely on.
    std::memcpy(out, record, sizeof record);
    out += sizeof record;
  }
  block.Records.resize(static_cast<std::size_t>(out - block.Records.data()));
}

void E57ScanPoints::AddStored(const std::int64_t raw[3], const double value[3], VertexBlock& block,
                              std::uint64_t& left_out) {
  for (int axis = 0; axis < 3; ++axis) {
    // Only doubles can be NaN or infinite; the other kinds come from integers.
    if (axis_kind_[axis] == AxisKind::kDouble && !std::isfinite(value[axis])) {
      ++left_out;
      return;
    }
  }
  auto decimal = [&](int axis) {
    const auto& scaled = axes_[static_cast<std::size_t>(axis)];
    return scaled ? scaled->Decimal(raw[axis]) : ScaledDecimal{raw[axis], 0};
  };
  switch (kind_) {
    case VertexBlock::Kind::kDecimals:
      block.AddDecimals(decimal(0), decimal(1), decimal(2));
      return;
    case VertexBlock::Kind::kRecords:
      block.Records.append(reinterpret_cast<const char*>(value), 3 * sizeof(double));
      return;
    case VertexBlock::Kind::kTexts:
      break;
  }
  // Sized for the longer of the two forms, since which writer fills a row depends on its axis.
  char text[3][std::max(E57ScaledAxis::kMaxExactText, kMaxCoordinateText)];
  std::size_t size[3];
  for (int axis = 0; axis < 3; ++axis) {
    ShortestTextParts parts;
    switch (axis_kind_[axis]) {
      case AxisKind::kDecimal:
        size[axis] = WriteFieldText(decimal(axis), text[axis], parts);
        break;
      case AxisKind::kExactText:
        size[axis] = axes_[static_cast<std::size_t>(axis)]->WriteExact(raw[axis], text[axis]);
        break;
      case AxisKind::kDouble:
        size[axis] = static_cast<std::size_t>(WriteShortest(text[axis], value[axis]) - text[axis]);
        break;
    }
  }
  block.AddTexts(std::string_view(text[0], size[0]), std::string_view(text[1], size[1]),
                 std::string_view(text[2], size[2]));
}

void E57ScanPoints::AddComputed(const double value[3], VertexBlock& block,
                                std::uint64_t& left_out) {
  long double local[3] = {value[0], value[1], value[2]};
  if (scan_.Spherical) {
    const long double range = value[0];
    const long double azimuth = value[1];
    const long double elevation = value[2];
    // The angles are radians, with elevation measured from the xy plane. Long double arguments
    // select the long double cos and sin; plain doubles would round too early.
    local[0] = range * std::cos(elevation) * std::cos(azimuth);
    local[1] = range * std::cos(elevation) * std::sin(azimuth);
    local[2] = range * std::sin(elevation);
  }
  double file[3];
  for (int axis = 0; axis < 3; ++axis) {
    const long double* row = rotation_[axis];
    file[axis] = static_cast<double>(row[0] * local[0] + row[1] * local[1] + row[2] * local[2] +
                                     translation_[axis]);
    // Testing the result also catches bad input: a NaN or an infinity reaches the sum even through
    // a zero matrix entry, as 0 × infinity is NaN. Nothing is appended until all three axes have
    // passed.
    if (!std::isfinite(file[axis])) {
      ++left_out;
      return;
    }
  }
  block.Records.append(reinterpret_cast<const char*>(file), sizeof file);
}

}  // namespace pelmora
