/*
 * Turns the integer coordinates of decoded LAZ records into blocks of vertices. The constructor
 * builds one axis per coordinate from the container's scales and offsets, and chooses from them
 * the single kind of block this source hands out. NextBlock fetches records from the parallel
 * reader, and AddRecord converts each one to that kind. Where a coordinate goes through a double
 * that is not finite, the whole vertex is counted as left out instead.
 */
#include "conversion/readers/laz_vertex_source.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "conversion/numbers/shortest_float.h"
#include "conversion/readers/las/las_header.h"
#include "conversion/readers/las/las_point_attributes.h"
#include "conversion/readers/laz/laz_error.h"

namespace pelmora {
namespace {

// Chunks decoded ahead while the run formats the points before them: the decoder is slower
// than the rest of the reading.
constexpr unsigned kAhead = 2;

// Records decoded at once: about a megabyte.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// A vertex of three doubles, in this machine's byte order, as the LAS reader hands them out.
constexpr RecordLayout kDoublesLayout = {
    3 * sizeof(double),
    {0, sizeof(double), 2 * sizeof(double)},
    {ValueType::kFloat64, ValueType::kFloat64, ValueType::kFloat64},
    false};

// Built byte by byte from the lowest, so neither the machine's byte order nor the record's
// alignment matters. The axes lie at bytes 0, 4 and 8; the bytes FE FF FF FF give -2.
std::int32_t Integer(const std::uint8_t* record, int axis) {
  const std::uint8_t* p = record + 4 * axis;
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                   (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}

// Calls `read` with the LAZ decoder's faults raised as a LAS file's.
template <class Read>
auto AsLasError(Read read) {
  try {
    return read();
  } catch (const ELazError& error) {
    throw ELasError(error.Message());
  }
}

}  // namespace

std::unique_ptr<LazVertexSource> LazVertexSource::Open(ReadOnlyFile& file) {
  return std::unique_ptr<LazVertexSource>(new LazVertexSource(file));
}

// `reader_` is built from `source_`, so `source_` must stay declared before it in the class:
// members are initialised in that order and destroyed in the reverse one.
LazVertexSource::LazVertexSource(ReadOnlyFile& file)
    : source_(AsLasError([&] { return LazFileSource(file); })),
      reader_(AsLasError([&] { return std::make_unique<LazParallelReader>(source_, kAhead); })) {
  const LazContainer& c = reader_->Container();
  for (int axis = 0; axis < 3; ++axis) axes_.emplace_back(c.Scale[axis], c.Offset[axis]);
  // A block has one kind for all three axes, so they must agree: all scaled gives decimals, none
  // exact gives doubles. Any other mix keeps kTexts, where each axis is written in its own way.
  if (axes_[0].Scaled() && axes_[1].Scaled() && axes_[2].Scaled()) {
    kind_ = VertexBlock::Kind::kDecimals;
  } else if (!axes_[0].Exact() && !axes_[1].Exact() && !axes_[2].Exact()) {
    kind_ = VertexBlock::Kind::kRecords;
  }
}

LazVertexSource::~LazVertexSource() = default;

bool LazVertexSource::NextBlock(VertexBlock& block, std::size_t max_vertices) {
  block.Reset(kind_);
  if (kind_ == VertexBlock::Kind::kRecords) block.Layout = kDoublesLayout;
  const std::size_t length = reader_->Container().RecordLength;
  // With records of 34 bytes and a large `max_vertices`, this is 1048576 / 34 = 30840 records.
  // Both lower bounds of 1 keep a zero request or a very long record from asking for nothing,
  // which would look like the end of the file.
  const std::size_t wanted = std::min(std::max<std::size_t>(max_vertices, 1),
                                      std::max<std::size_t>(kBlockBytes / length, 1));
  records_.resize(wanted * length);
  // A run of points all left out reads on.
  while (block.Empty()) {
    const std::size_t count = AsLasError([&] { return reader_->Read(records_.data(), wanted); });
    if (count == 0) break;
    if (!keep_attributes_) {
      for (std::size_t r = 0; r < count; ++r) AddRecord(records_.data() + r * length, block);
      continue;
    }
    const unsigned format = reader_->Container().PointFormat;
    for (std::size_t r = 0; r < count; ++r) {
      const std::uint8_t* record = records_.data() + r * length;
      const std::size_t before = block.Count();
      AddRecord(record, block);
      // Pushed only when the record gave a vertex, so that attributes and vertices stay paired by
      // index.
      if (block.Count() > before) block.Attributes.push_back(LasPointAttributes(record, format));
    }
  }
  return !block.Empty();
}

AttributeKinds LazVertexSource::Attributes() const {
  const LazContainer& container = reader_->Container();
  return LasAttributeKinds(container.PointFormat, container.VersionMinor);
}

void LazVertexSource::AddRecord(const std::uint8_t* record, VertexBlock& block) {
  switch (kind_) {
    case VertexBlock::Kind::kDecimals:
      block.AddDecimals(axes_[0].Decimal(Integer(record, 0)), axes_[1].Decimal(Integer(record, 1)),
                        axes_[2].Decimal(Integer(record, 2)));
      return;
    case VertexBlock::Kind::kRecords: {
      double xyz[3];
      for (int axis = 0; axis < 3; ++axis) xyz[axis] = axes_[axis].Value(Integer(record, axis));
      // A scale near the largest double can make a value that is not finite.
      if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
        ++left_out_;
        return;
      }
      // These bytes must match kDoublesLayout, which NextBlock gave the block.
      block.Records.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
      return;
    }
    case VertexBlock::Kind::kTexts: {
      // Sized for the longer of the two writers, since each axis may use either.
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
        if (!std::isfinite(value)) {
          ++left_out_;
          // Leaves before AddTexts, so no part of the vertex reaches the block even if earlier
          // axes were already written.
          return;
        }
        size[axis] = static_cast<std::size_t>(WriteShortest(text[axis], value) - text[axis]);
      }
      block.AddTexts(std::string_view(text[0], size[0]), std::string_view(text[1], size[1]),
                     std::string_view(text[2], size[2]));
      return;
    }
  }
}

}  // namespace pelmora
