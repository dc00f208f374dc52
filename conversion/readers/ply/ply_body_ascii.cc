// An ASCII PLY body, one record per line. Lines count on from the header's, so messages name
// the line as an editor shows it.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "conversion/messages/user_texts.h"
#include "conversion/readers/ply/ply_ascii_token.h"
#include "conversion/readers/ply/ply_body.h"

namespace pelmora {
namespace {

// A body line longer than this is refused rather than held whole.
constexpr std::size_t kMaxBodyLine = std::size_t{1} << 24;
// A block is closed once its texts pass this size, however long the words.
constexpr std::size_t kBlockTextBytes = std::size_t{1} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of one line, taken in turn.
class WordCursor {
 public:
  explicit WordCursor(std::string_view line) : line_(line) {}
  // The next word, or an empty view when there is none.
  std::string_view Next() {
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    const std::size_t start = at_;
    while (at_ < line_.size() && !IsBlank(line_[at_])) ++at_;
    return line_.substr(start, at_ - start);
  }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

class AsciiPlyBody : public PlyBody {
 public:
  AsciiPlyBody(const PlyFormat& format, ByteStream& stream)
      : PlyBody(format), stream_(stream), line_number_(format.HeaderLines) {
    const PlyElement& vertex = format.Elements[format.Vertex];
    axis_of_.assign(vertex.Properties.size(), -1);
    for (int axis = 0; axis < 3; ++axis) axis_of_[format.Coordinates[axis]] = static_cast<signed char>(axis);
  }

 private:
  VertexBlock::Kind Contents() const override { return VertexBlock::Kind::kTexts; }

  void SkipElement(const PlyElement& element) override {
    for (std::uint64_t i = 0; i < element.Count; ++i) ReadRecord(element, i, nullptr);
  }

  void KeepColour() override {
    if (!format_.HasColour) return;
    keep_colour_ = true;
    for (int channel = 0; channel < 3; ++channel) {
      axis_of_[format_.Colour[channel]] = static_cast<signed char>(3 + channel);
    }
  }

  void ReadVertices(VertexBlock& block, std::uint64_t max_records) override {
    const PlyElement& vertex = format_.Elements[format_.Vertex];
    for (std::uint64_t i = 0; i < max_records && block.Texts.size() < kBlockTextBytes; ++i) {
      std::string_view xyz[6];  // x, y, z, and red, green, blue when the colour is kept
      const bool finite = ReadRecord(vertex, vertex_read_, xyz);
      ++vertex_read_;
      if (finite) {
        block.AddTexts(xyz[0], xyz[1], xyz[2]);
        if (keep_colour_) block.Attributes.push_back(ColourOf(vertex, xyz + 3));
      } else {
        ++left_out_;
      }
    }
  }

  // The colour of the words of red, green and blue, each checked as a number of its type.
  PointAttributes ColourOf(const PlyElement& vertex, const std::string_view* words) const {
    std::uint8_t channels[3];
    for (int channel = 0; channel < 3; ++channel) {
      const PlyScalar type = vertex.Properties[format_.Colour[channel]].Type;
      double value = 0;
      if (type == ValueType::kFloat32 || type == ValueType::kFloat64) {
        const std::string word(words[channel]);
        value = std::strtod(word.c_str(), nullptr);
      } else if (const std::optional<std::int64_t> integer =
                     PlyIntegerToken(words[channel], type)) {
        value = static_cast<double>(*integer);
      }
      channels[channel] = PlyColourChannel(value, type);
    }
    PointAttributes attributes;
    attributes.Red = channels[0];
    attributes.Green = channels[1];
    attributes.Blue = channels[2];
    return attributes;
  }

  [[noreturn]] void Fail(std::u16string_view problem) const {
    throw EPlyError(texts::PlyBodyLineError(line_number_, problem));
  }

  // Reads record `index` of `element` and checks every word of it. For a vertex (`xyz` given)
  // sets the coordinates' words (and the colour's after them, when kept) and returns whether all
  // three coordinates are finite.
  bool ReadRecord(const PlyElement& element, std::uint64_t index, std::string_view* xyz) {
    std::string_view line;
    do {
      if (!stream_.ReadLine(line, kMaxBodyLine)) {
        throw EPlyError(
            texts::PlyAsciiEndsEarly(line_number_ + 1, element.Name, index, element.Count));
      }
      ++line_number_;
      if (line.size() > kMaxBodyLine) Fail(texts::kPlyBodyLineTooLong);
    } while (IsBlankLine(line));

    WordCursor words(line);
    bool finite = true;
    for (std::size_t p = 0; p < element.Properties.size(); ++p) {
      const PlyProperty& property = element.Properties[p];
      const std::string_view word = words.Next();
      if (word.empty()) Fail(texts::PlyTooFewValues(element.Name));
      if (property.IsList) {
        const std::optional<std::int64_t> length = PlyIntegerToken(word, property.CountType);
        if (!length) Fail(texts::PlyNotANumberOfType(word, property.CountTypeName()));
        if (*length < 0) Fail(texts::PlyNegativeListLength(word));
        for (std::int64_t k = 0; k < *length; ++k) {
          const std::string_view item = words.Next();
          if (item.empty()) Fail(texts::PlyTooFewValues(element.Name));
          CheckNumber(item, property);
        }
        continue;
      }
      const PlyTokenKind kind = CheckNumber(word, property);
      if (xyz != nullptr && axis_of_[p] >= 0) {
        xyz[axis_of_[p]] = word;
        if (axis_of_[p] < 3) finite = finite && kind == PlyTokenKind::kFinite;
      }
    }
    if (!words.Next().empty()) Fail(texts::PlyTooManyValues(element.Name));
    return finite;
  }

  PlyTokenKind CheckNumber(std::string_view word, const PlyProperty& property) const {
    const PlyTokenKind kind = ClassifyPlyToken(word, property.Type);
    if (kind == PlyTokenKind::kNotANumber)
      Fail(texts::PlyNotANumberOfType(word, property.TypeName()));
    return kind;
  }

  static bool IsBlankLine(std::string_view line) {
    for (const char c : line) {
      if (!IsBlank(c)) return false;
    }
    return true;
  }

  ByteStream& stream_;
  std::uint64_t line_number_;
  // Of each vertex property: 0, 1, 2 for x, y, z, 3, 4, 5 for a kept colour's red, green and
  // blue, else -1.
  std::vector<std::int8_t> axis_of_;
};

}  // namespace

std::unique_ptr<PlyBody> MakeAsciiPlyBody(const PlyFormat& format, ByteStream& stream) {
  return std::make_unique<AsciiPlyBody>(format, stream);
}

}  // namespace pelmora
