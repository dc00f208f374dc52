// A binary PLY body, little- or big-endian. Records of elements without lists have one size and
// are taken whole from the buffer; a list is read past by its length.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "conversion/input/binary_value.h"
#include "conversion/messages/user_texts.h"
#include "conversion/readers/ply/ply_body.h"

namespace pelmora {
namespace {

// A list's length; negative for a signed count type holding one. The header reader refuses a
// float count.
std::int64_t LoadLength(const char* p, PlyScalar type, bool swap) {
  return WithValue(p, type, swap, [](auto value) -> std::int64_t {
    if constexpr (std::is_integral_v<decltype(value)>) return value;
    return 0;
  });
}

constexpr std::uint64_t kNoFixedSize = 0;
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Bytes of every record of `element`, or kNoFixedSize when it holds a list (or no property).
std::uint64_t FixedRecordSize(const PlyElement& element) {
  std::uint64_t size = 0;
  for (const PlyProperty& property : element.Properties) {
    if (property.IsList) return kNoFixedSize;
    size += PlyScalarSize(property.Type);
  }
  return size;
}

class BinaryPlyBody : public PlyBody {
 public:
  BinaryPlyBody(const PlyFormat& format, ByteStream& stream)
      : PlyBody(format),
        stream_(stream),
        swap_((format.Encoding == PlyEncoding::kBinaryBigEndian) !=
              (std::endian::native == std::endian::big)) {
    const PlyElement& vertex = format.Elements[format.Vertex];
    vertex_size_ = FixedRecordSize(vertex);
    axis_of_.assign(vertex.Properties.size(), -1);
    // The file's records as they stand; a vertex with a list is handed out as its x, y and z
    // alone, one after the other.
    record_layout_.Size = static_cast<std::size_t>(vertex_size_);
    record_layout_.OtherByteOrder = swap_;
    packed_layout_.OtherByteOrder = swap_;
    std::uint64_t offset = 0;
    for (std::size_t p = 0; p < vertex.Properties.size(); ++p) {
      for (int axis = 0; axis < 3; ++axis) {
        if (format.Coordinates[axis] != p) continue;
        axis_of_[p] = static_cast<signed char>(axis);
        record_layout_.Offset[axis] = static_cast<std::size_t>(offset);
        record_layout_.Type[axis] = vertex.Properties[p].Type;
        packed_layout_.Type[axis] = vertex.Properties[p].Type;
      }
      for (int channel = 0; channel < 3 && format.HasColour; ++channel) {
        if (format.Colour[channel] != p) continue;
        colour_offset_[channel] = static_cast<std::size_t>(offset);
        colour_type_[channel] = vertex.Properties[p].Type;
      }
      offset += PlyScalarSize(vertex.Properties[p].Type);
    }
    for (int axis = 0; axis < 3; ++axis) {
      packed_layout_.Offset[axis] = packed_layout_.Size;
      packed_layout_.Size += PlyScalarSize(packed_layout_.Type[axis]);
    }
  }

 private:
  VertexBlock::Kind Contents() const override { return VertexBlock::Kind::kRecords; }

  // A vertex holding a list is handed out as its x, y and z alone, without its colour.
  bool TellsColour() const override { return format_.HasColour && vertex_size_ != kNoFixedSize; }
  void KeepColour() override { keep_colour_ = TellsColour(); }

  // Adds the colour of each record of `block` from number `first` on to its Attributes.
  void AddColours(VertexBlock& block, std::size_t first) const {
    const std::size_t size = record_layout_.Size;
    for (std::size_t r = first; r < block.Count(); ++r) {
      const char* record = block.Records.data() + r * size;
      std::uint8_t channels[3];
      for (int channel = 0; channel < 3; ++channel) {
        channels[channel] = PlyColourChannel(
            ValueAsDouble(record + colour_offset_[channel], colour_type_[channel], swap_),
            colour_type_[channel]);
      }
      PointAttributes attributes;
      attributes.Red = channels[0];
      attributes.Green = channels[1];
      attributes.Blue = channels[2];
      block.Attributes.push_back(attributes);
    }
  }

  void ReadVertices(VertexBlock& block, std::uint64_t max_records) override {
    if (vertex_size_ == kNoFixedSize) {
      block.Layout = packed_layout_;
      for (std::uint64_t i = 0; i < max_records; ++i) ReadListVertex(block);
      return;
    }
    block.Layout = record_layout_;
    const PlyElement& vertex = format_.Elements[format_.Vertex];
    const std::size_t size = record_layout_.Size;
    // Wide records come fewer at a time, so that a block stays about a megabyte.
    const std::size_t wanted = static_cast<std::size_t>(
        std::max<std::uint64_t>(1, std::min<std::uint64_t>(max_records, kBlockBytes / size)));
    const std::size_t records = std::min(wanted, stream_.Ensure(wanted * size) / size);
    if (records == 0) EndsEarly(vertex, vertex_read_);
    const char* const data = stream_.Data();
    // Records are copied in runs of finite ones; those left out are passed over.
    std::size_t run_start = 0;
    for (std::size_t r = 0; r < records; ++r) {
      if (RecordIsFinite(data + r * size, record_layout_)) continue;
      block.Records.append(data + run_start * size, (r - run_start) * size);
      run_start = r + 1;
      ++left_out_;
    }
    block.Records.append(data + run_start * size, (records - run_start) * size);
    if (keep_colour_) AddColours(block, block.Attributes.size());
    stream_.Consume(records * size);
    vertex_read_ += records;
  }

  [[noreturn]] void EndsEarly(const PlyElement& element, std::uint64_t read) const {
    throw EPlyError(texts::PlyBinaryEndsEarly(element.Name, read, element.Count));
  }

  // A vertex whose record holds a list, read property by property: its x, y and z are added to
  // `block` one after the other when all three are finite.
  void ReadListVertex(VertexBlock& block) {
    char packed[3 * 8];
    ReadRecord(format_.Elements[format_.Vertex], vertex_read_, packed);
    ++vertex_read_;
    if (RecordIsFinite(packed, packed_layout_)) {
      block.Records.append(packed, packed_layout_.Size);
    } else {
      ++left_out_;
    }
  }

  // Reads any record, one property at a time; for a vertex (`packed` given) copies the bytes of
  // x, y and z there, at their places in the packed layout.
  void ReadRecord(const PlyElement& element, std::uint64_t index, char* packed) {
    for (std::size_t p = 0; p < element.Properties.size(); ++p) {
      const PlyProperty& property = element.Properties[p];
      if (property.IsList) {
        const std::size_t count_size = PlyScalarSize(property.CountType);
        if (stream_.Ensure(count_size) < count_size) EndsEarly(element, index);
        const std::int64_t length = LoadLength(stream_.Data(), property.CountType, swap_);
        if (length < 0) throw EPlyError(texts::PlyBinaryNegativeListLength(element.Name, index));
        stream_.Consume(count_size);
        const std::uint64_t bytes =
            static_cast<std::uint64_t>(length) * PlyScalarSize(property.Type);
        if (stream_.Skip(bytes) < bytes) EndsEarly(element, index);
        continue;
      }
      const std::size_t size = PlyScalarSize(property.Type);
      if (stream_.Ensure(size) < size) EndsEarly(element, index);
      if (packed != nullptr && axis_of_[p] >= 0) {
        std::memcpy(packed + packed_layout_.Offset[axis_of_[p]], stream_.Data(), size);
      }
      stream_.Consume(size);
    }
  }

  void SkipElement(const PlyElement& element) override {
    if (element.Properties.empty()) return;  // its records take no bytes
    const std::uint64_t size = FixedRecordSize(element);
    if (size == kNoFixedSize) {
      for (std::uint64_t i = 0; i < element.Count; ++i) ReadRecord(element, i, nullptr);
      return;
    }
    // A count whose bytes would pass 2^64 cannot be in any file.
    if (element.Count > std::numeric_limits<std::uint64_t>::max() / size) {
      const std::uint64_t whole = stream_.Skip(std::numeric_limits<std::uint64_t>::max());
      EndsEarly(element, whole / size);
    }
    const std::uint64_t skipped = stream_.Skip(element.Count * size);
    if (skipped < element.Count * size) EndsEarly(element, skipped / size);
  }

  ByteStream& stream_;
  const bool swap_;
  std::uint64_t vertex_size_ = kNoFixedSize;
  RecordLayout record_layout_;        // of the file's vertex records, when they have one size
  RecordLayout packed_layout_;        // of x, y and z alone, one after the other
  std::size_t colour_offset_[3] = {};  // of red, green and blue in a record, when it has them
  PlyScalar colour_type_[3] = {};
  std::vector<std::int8_t> axis_of_;  // of each vertex property: 0, 1, 2 for x, y, z, else -1
};

}  // namespace

std::unique_ptr<PlyBody> MakeBinaryPlyBody(const PlyFormat& format, ByteStream& stream) {
  return std::make_unique<BinaryPlyBody>(format, stream);
}

}  // namespace pelmora
