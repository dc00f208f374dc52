/*
 * Turns the fixed-length point records of a LAS file into blocks of vertices. The constructor
 * reads the header from the stream, builds one axis per coordinate from its scale and offset, and
 * settles for the whole file whether blocks hold decimals, doubles or texts. NextBlock then takes
 * whole records from the same stream and passes them to AddRecords, one by one when attributes are
 * kept, which converts them by that kind. read_ counts the records consumed and left_out_ the
 * points dropped as not finite, so fewer vertices than the header counts may come out.
 */
#include "conversion/readers/las/las_vertex_source.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "conversion/input/binary_value.h"
#include "conversion/messages/user_texts.h"
#include "conversion/numbers/shortest_float.h"
#include "conversion/readers/las/las_point_attributes.h"

namespace pelmora {
namespace {

// A block of records read at once: large, so that a file is read in few calls.
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;

constexpr bool kSwap = std::endian::native == std::endian::big;

// A vertex of three doubles, in this machine's byte order.
constexpr RecordLayout kDoublesLayout = {
    3 * sizeof(double),
    {0, sizeof(double), 2 * sizeof(double)},
    {ValueType::kFloat64, ValueType::kFloat64, ValueType::kFloat64},
    false};

// X, Y and Z are little-endian 32-bit integers at bytes 0, 4 and 8 of a record, so axis must be 0
// to 2.
std::int32_t Integer(const char* record, int axis) {
  return LoadValue<std::int32_t>(record + 4 * axis, kSwap);
}

}  // namespace

std::unique_ptr<LasVertexSource> LasVertexSource::Open(ReadOnlyFile& file, std::size_t block_size) {
  return std::unique_ptr<LasVertexSource>(new LasVertexSource(nullptr, file, block_size));
}

std::unique_ptr<LasVertexSource> LasVertexSource::Open(const std::string& path,
                                                       std::size_t block_size) {
  auto file = std::make_unique<ReadOnlyFile>(path);
  // Bound before the move: arguments are evaluated in no fixed order, so *file in the call below
  // could read a pointer already moved from.
  ReadOnlyFile& opened = *file;
  return std::unique_ptr<LasVertexSource>(new LasVertexSource(std::move(file), opened, block_size));
}

// Members are initialised in the order they are declared: the stream before the header read from
// it, the header before the axes. owned_ is declared first and so destroyed last, which keeps an
// owned file alive until the stream is gone.
LasVertexSource::LasVertexSource(std::unique_ptr<ReadOnlyFile> owned, ReadOnlyFile& file,
                                 std::size_t block_size)
    : owned_(std::move(owned)),
      stream_(file, block_size),
      header_(ReadLasHeader(stream_)),
      axes_{LasAxis(header_.Scale[0], header_.Offset[0]),
            LasAxis(header_.Scale[1], header_.Offset[1]),
            LasAxis(header_.Scale[2], header_.Offset[2])} {
  // A mixture of axes matches neither test and keeps the default, kTexts, where each axis is
  // written in its own way.
  if (axes_[0].Scaled() && axes_[1].Scaled() && axes_[2].Scaled()) {
    kind_ = VertexBlock::Kind::kDecimals;
  } else if (!axes_[0].Exact() && !axes_[1].Exact() && !axes_[2].Exact()) {
    kind_ = VertexBlock::Kind::kRecords;
  }
}

LasVertexSource::~LasVertexSource() = default;

void LasVertexSource::CheckPointsFit(std::uint64_t size) const {
  // The stream reads ahead, so the first point begins at the bytes read less those still buffered.
  const std::uint64_t points_start = stream_.BytesRead() - stream_.Available();
  // A partial record at the end does not count: with points from byte 375 of 1000 and 20-byte
  // records, 625 / 20 gives 31.
  const std::uint64_t records =
      size > points_start ? (size - points_start) / header_.RecordLength : 0;
  if (records < header_.PointCount)
    throw ELasError(texts::LasEndsEarly(records, header_.PointCount));
}

bool LasVertexSource::NextBlock(VertexBlock& block, std::size_t max_vertices) {
  block.Reset(kind_);
  if (kind_ == VertexBlock::Kind::kRecords) block.Layout = kDoublesLayout;
  const std::size_t length = static_cast<std::size_t>(header_.RecordLength);
  // A run of points all left out reads on.
  while (block.Empty() && read_ < header_.PointCount) {
    // The smallest of what the caller takes, what is left and what fits a block: 20-byte records
    // give 4194304 / 20 = 209715. Both lower bounds of 1 keep the loop moving, for max_vertices 0
    // and for records longer than a block.
    const std::uint64_t wanted =
        std::min<std::uint64_t>({std::max<std::size_t>(max_vertices, 1), header_.PointCount - read_,
                                 std::max<std::size_t>(kBlockBytes / length, 1)});
    // Ensure may give fewer bytes than asked; the division then leaves a cut record out of this
    // run.
    const std::size_t count =
        std::min(static_cast<std::size_t>(wanted),
                 stream_.Ensure(static_cast<std::size_t>(wanted) * length) / length);
    if (count == 0) throw ELasError(texts::LasEndsEarly(read_, header_.PointCount));
    if (keep_attributes_) {
      AddRecordsWithAttributes(stream_.Data(), count, block);
    } else {
      AddRecords(stream_.Data(), count, block);
    }
    stream_.Consume(count * length);
    // Left-out points count too, since read_ is measured against the header's count.
    read_ += count;
  }
  return !block.Empty();
}

void LasVertexSource::AddRecords(const char* records, std::size_t count, VertexBlock& block) {
  const std::size_t length = static_cast<std::size_t>(header_.RecordLength);
  switch (kind_) {
    case VertexBlock::Kind::kDecimals:
      block.Decimals.reserve(block.Decimals.size() + 3 * count);
      for (std::size_t r = 0; r < count; ++r) {
        const char* record = records + r * length;
        block.AddDecimals(axes_[0].Decimal(Integer(record, 0)),
                          axes_[1].Decimal(Integer(record, 1)),
                          axes_[2].Decimal(Integer(record, 2)));
      }
      return;
    case VertexBlock::Kind::kRecords:
      block.Records.reserve(block.Records.size() + count * kDoublesLayout.Size);
      for (std::size_t r = 0; r < count; ++r) AddDoubles(records + r * length, block);
      return;
    case VertexBlock::Kind::kTexts:
      for (std::size_t r = 0; r < count; ++r) AddTexts(records + r * length, block);
      return;
  }
}

AttributeKinds LasVertexSource::Attributes() const {
  return LasAttributeKinds(header_.PointFormat, header_.VersionMinor);
}

void LasVertexSource::AddRecordsWithAttributes(const char* records, std::size_t count,
                                               VertexBlock& block) {
  const std::size_t length = static_cast<std::size_t>(header_.RecordLength);
  for (std::size_t r = 0; r < count; ++r) {
    const char* record = records + r * length;
    // A point that AddRecords leaves out does not raise the count and gets no attributes, so entry
    // i of Attributes stays with vertex i.
    const std::size_t before = block.Count();
    AddRecords(record, 1, block);
    if (block.Count() > before) {
      block.Attributes.push_back(
          LasPointAttributes(reinterpret_cast<const unsigned char*>(record), header_.PointFormat));
    }
  }
}

void LasVertexSource::AddDoubles(const char* record, VertexBlock& block) {
  double xyz[3];
  for (int axis = 0; axis < 3; ++axis) xyz[axis] = axes_[axis].Value(Integer(record, axis));
  // A scale near the largest double can make a value that is not finite.
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
    ++left_out_;
    return;
  }
  // The 24 bytes appended must match kDoublesLayout, which readers of the block go by.
  block.Records.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
}

void LasVertexSource::AddTexts(const char* record, VertexBlock& block) {
  char text[3][std::max(LasAxis::kMaxExactText, kShortestTextMax)];
  std::size_t size[3];
  for (int axis = 0; axis < 3; ++axis) {
    const LasAxis& las_axis = axes_[axis];
    const std::int32_t x = Integer(record, axis);
    if (las_axis.Exact()) {
      size[axis] = las_axis.WriteExact(x, text[axis]);
      continue;
    }
    const double value = las_axis.Value(x);
    // One such axis drops the whole point, counted once; nothing has reached the block yet, as the
    // texts are added together at the end.
    if (!std::isfinite(value)) {
      ++left_out_;
      return;
    }
    size[axis] = static_cast<std::size_t>(WriteShortest(text[axis], value) - text[axis]);
  }
  block.AddTexts(std::string_view(text[0], size[0]), std::string_view(text[1], size[1]),
                 std::string_view(text[2], size[2]));
}

}  // namespace pelmora
