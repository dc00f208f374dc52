// A binary PLY body, little- or big-endian. Records of elements without lists have one size and
// are taken whole from the buffer; a list is read past by its length.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "conversion/input/ply/ply_body.h"
#include "conversion/messages/user_texts.h"
#include "conversion/numbers/coordinate_text.h"
#include "conversion/run/vertex_line_reader.h"

namespace pelmora {
namespace {

template <class Unsigned>
Unsigned Swapped(Unsigned bits) {
  if constexpr (sizeof(Unsigned) == 2) return __builtin_bswap16(bits);
  if constexpr (sizeof(Unsigned) == 4) return __builtin_bswap32(bits);
  if constexpr (sizeof(Unsigned) == 8) return __builtin_bswap64(bits);
  return bits;
}

// The value of type T stored at `p` in the file's byte order.
template <class T>
T Load(const char* p, bool swap) {
  using Unsigned = std::conditional_t<
      sizeof(T) == 1, std::uint8_t,
      std::conditional_t<sizeof(T) == 2, std::uint16_t,
                         std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  Unsigned bits;
  std::memcpy(&bits, p, sizeof bits);
  if (swap) bits = Swapped(bits);
  return std::bit_cast<T>(bits);
}

// Calls `use` with the value at `p`, loaded as its type: a float, a double, or an integer as a
// std::int64_t, which holds every integer type exactly.
template <class Use>
auto WithValue(const char* p, PlyScalar type, bool swap, Use use) {
  switch (type) {
    case PlyScalar::kInt8:
      return use(std::int64_t{Load<std::int8_t>(p, swap)});
    case PlyScalar::kUint8:
      return use(std::int64_t{Load<std::uint8_t>(p, swap)});
    case PlyScalar::kInt16:
      return use(std::int64_t{Load<std::int16_t>(p, swap)});
    case PlyScalar::kUint16:
      return use(std::int64_t{Load<std::uint16_t>(p, swap)});
    case PlyScalar::kInt32:
      return use(std::int64_t{Load<std::int32_t>(p, swap)});
    case PlyScalar::kUint32:
      return use(std::int64_t{Load<std::uint32_t>(p, swap)});
    case PlyScalar::kFloat32:
      return use(Load<float>(p, swap));
    case PlyScalar::kFloat64:
      return use(Load<double>(p, swap));
  }
  return use(std::int64_t{0});
}

// A list's length; negative for a signed count type holding one. The header reader refuses a
// float count.
std::int64_t LoadLength(const char* p, PlyScalar type, bool swap) {
  return WithValue(p, type, swap, [](auto value) -> std::int64_t {
    if constexpr (std::is_integral_v<decltype(value)>) return value;
    return 0;
  });
}

// The value at `p` as a double, which holds every value of every type exactly.
double ValueOf(const char* p, PlyScalar type, bool swap) {
  return WithValue(p, type, swap, [](auto value) { return static_cast<double>(value); });
}

static_assert(kMaxCoordinateText <= DxfWriter::kMaxAsciiPointText);

// Writes the line field of the value at `p` at `out` and returns its length, setting `parts`.
// `finite` is cleared for a NaN or an infinity (whose text is then not written).
std::size_t WriteValue(const char* p, PlyScalar type, bool swap, char* out, bool& finite,
                       ShortestTextParts& parts) {
  return WithValue(p, type, swap, [&](auto value) -> std::size_t {
    if constexpr (std::is_floating_point_v<decltype(value)>) {
      if (!std::isfinite(value)) {
        finite = false;
        return 0;
      }
    }
    return WriteFieldText(value, out, parts);
  });
}

std::size_t WriteValue(const char* p, PlyScalar type, bool swap, char* out, bool& finite) {
  ShortestTextParts parts;
  return WriteValue(p, type, swap, out, finite, parts);
}

// The DXF text of the coordinate at `p`, as the run writes that of its line field.
std::size_t WriteCoordinate(const char* p, PlyScalar type, bool swap, bool flip, char* out) {
  return WithValue(p, type, swap,
                   [&](auto value) { return WriteCoordinateText(value, flip, out); });
}

constexpr std::uint64_t kNoFixedSize = 0;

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
  BinaryPlyBody(const PlyFormat& format, PlyByteStream& stream)
      : PlyBody(format),
        stream_(stream),
        swap_((format.Encoding == PlyEncoding::kBinaryBigEndian) !=
              (std::endian::native == std::endian::big)) {
    const PlyElement& vertex = format.Elements[format.Vertex];
    vertex_size_ = FixedRecordSize(vertex);
    axis_of_.assign(vertex.Properties.size(), -1);
    std::uint64_t offset = 0;
    for (std::size_t p = 0; p < vertex.Properties.size(); ++p) {
      for (int axis = 0; axis < 3; ++axis) {
        if (format.Coordinates[axis] != p) continue;
        axis_of_[p] = axis;
        offset_[axis] = offset;
        coordinate_type_[axis] = vertex.Properties[p].Type;
      }
      offset += PlyScalarSize(vertex.Properties[p].Type);
    }
  }

  std::size_t TakeRawVertices(std::string& raw, std::size_t max_vertices) override {
    raw.clear();
    const PlyElement& vertex = format_.Elements[format_.Vertex];
    if (!started_ || vertex_size_ == kNoFixedSize || vertex_read_ >= vertex.Count) return 0;
    const std::size_t size = static_cast<std::size_t>(vertex_size_);
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(max_vertices, vertex.Count - vertex_read_));
    const std::size_t records = std::min(wanted, stream_.Ensure(wanted * size) / size);
    raw.assign(stream_.Data(), records * size);
    stream_.Consume(records * size);
    vertex_read_ += records;
    return records;
  }

  // Every kept vertex's POINT is written from the texts of its values. Its values are read only
  // for the vertices holding the largest and smallest of each coordinate: a value read from the
  // shortest text of a binary value grows with that value, so those give the extents.
  void ReadRawVertices(std::string_view raw, VertexLineReader& reader, PointExtents& extents,
                       DxfWriter& dxf) const override {
    const std::size_t size = static_cast<std::size_t>(vertex_size_);
    const char* highest[3] = {};
    const char* lowest[3] = {};
    double high[3] = {};
    double low[3] = {};
    std::uint64_t left_out = 0;
    const bool flip[3] = {false, reader.FlipsY(), reader.FlipsZ()};
    for (std::size_t at = 0; at + size <= raw.size(); at += size) {
      const char* record = raw.data() + at;
      double value[3];
      for (int axis = 0; axis < 3; ++axis) {
        value[axis] = ValueOf(record + offset_[axis], coordinate_type_[axis], swap_);
      }
      if (!std::isfinite(value[0]) || !std::isfinite(value[1]) || !std::isfinite(value[2])) {
        ++left_out;
        continue;
      }
      for (int axis = 0; axis < 3; ++axis) {
        if (highest[axis] == nullptr || value[axis] > high[axis]) {
          high[axis] = value[axis];
          highest[axis] = record;
        }
        if (lowest[axis] == nullptr || value[axis] < low[axis]) {
          low[axis] = value[axis];
          lowest[axis] = record;
        }
      }
      char text[3][kMaxCoordinateText];
      std::string_view xyz[3];
      for (int axis = 0; axis < 3; ++axis) {
        xyz[axis] = std::string_view(
            text[axis], WriteCoordinate(record + offset_[axis], coordinate_type_[axis], swap_,
                                        flip[axis], text[axis]));
      }
      dxf.AsciiPoint(xyz[0], xyz[1], xyz[2]);
    }
    if (highest[0] != nullptr) {
      WideTexts texts;
      WriteTexts(highest, texts);
      VertexLineReader::IncludeValues(texts.xyz, extents);
      WriteTexts(lowest, texts);
      VertexLineReader::IncludeValues(texts.xyz, extents);
    }
    if (left_out > 0) left_out_ += left_out;
  }

 private:
  bool ReadVertex(std::string_view (&xyz)[3]) override {
    const PlyElement& vertex = format_.Elements[format_.Vertex];
    return vertex_size_ != kNoFixedSize ? ReadFixedVertex(vertex, xyz)
                                        : ReadRecord(vertex, vertex_read_, xyz);
  }

  [[noreturn]] void EndsEarly(const PlyElement& element, std::uint64_t read) const {
    throw EPlyError(texts::PlyBinaryEndsEarly(element.Name, read, element.Count));
  }

  // The texts of x, y and z, each taken from its own record, as a vertex line's fields.
  struct WideTexts {
    char16_t text[3][kMaxCoordinateText];
    ScannedField xyz[3];
  };
  void WriteTexts(const char* const (&records)[3], WideTexts& out) const {
    char text[kMaxCoordinateText];
    bool finite = true;
    for (int axis = 0; axis < 3; ++axis) {
      ShortestTextParts parts;
      const std::size_t length = WriteValue(records[axis] + offset_[axis],
                                            coordinate_type_[axis], swap_, text, finite, parts);
      out.xyz[axis] = WidenField(text, length, parts, out.text[axis]);
    }
  }

  // The texts of a fixed-size vertex record's coordinates; false when one is not finite.
  bool WriteCoordinates(const char* record, char (&value_text)[3][kMaxCoordinateText],
                        std::string_view (&xyz)[3]) const {
    bool finite = true;
    for (int axis = 0; axis < 3; ++axis) {
      const std::size_t length = WriteValue(record + offset_[axis], coordinate_type_[axis], swap_,
                                            value_text[axis], finite);
      xyz[axis] = std::string_view(value_text[axis], length);
    }
    return finite;
  }

  // The common vertex: every record the same size, its coordinates at fixed offsets.
  bool ReadFixedVertex(const PlyElement& vertex, std::string_view (&xyz)[3]) {
    const std::size_t size = static_cast<std::size_t>(vertex_size_);
    if (stream_.Ensure(size) < size) EndsEarly(vertex, vertex_read_);
    const bool finite = WriteCoordinates(stream_.Data(), text_, xyz);
    stream_.Consume(size);
    return finite;
  }

  // Any record, one property at a time; for a vertex (`xyz` given) sets the coordinates' texts
  // and returns whether all three are finite.
  bool ReadRecord(const PlyElement& element, std::uint64_t index, std::string_view* xyz) {
    bool finite = true;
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
      if (xyz != nullptr && axis_of_[p] >= 0) {
        const int axis = axis_of_[p];
        const std::size_t length =
            WriteValue(stream_.Data(), property.Type, swap_, text_[axis], finite);
        xyz[axis] = std::string_view(text_[axis], length);
      }
      stream_.Consume(size);
    }
    return finite;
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

  PlyByteStream& stream_;
  const bool swap_;
  std::uint64_t vertex_size_ = kNoFixedSize;
  std::uint64_t offset_[3] = {};
  PlyScalar coordinate_type_[3] = {};
  std::vector<int> axis_of_;  // of each vertex property: 0, 1, 2 for x, y, z, else -1
  char text_[3][kMaxCoordinateText];
};

}  // namespace

std::unique_ptr<PlyBody> MakeBinaryPlyBody(const PlyFormat& format, PlyByteStream& stream) {
  return std::make_unique<BinaryPlyBody>(format, stream);
}

}  // namespace pelmora
