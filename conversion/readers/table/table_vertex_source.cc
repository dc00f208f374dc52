#include "conversion/readers/table/table_vertex_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/input/decimal_overflow.h"
#include "conversion/messages/user_texts.h"
#include "conversion/numbers/number_word.h"
#include "conversion/readers/table/table_fields.h"

namespace pelmora {
namespace {

// A line longer than this is refused rather than held whole: no table has such lines, and a
// binary file read as a table would otherwise be held whole looking for one's end.
constexpr std::size_t kMaxLine = std::size_t{1} << 20;
// A block is closed once its texts pass this size, however long the words.
constexpr std::size_t kBlockTextBytes = std::size_t{1} << 20;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

bool IsWholeNumber(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether a decimal field is beyond the doubles, as strtod reads it: a coordinate left out as
// "inf" is. Only a word with an exponent or hundreds of digits can be; `point` is the table's
// decimal point besides ".".
bool BeyondDoubles(std::string_view field, char point) {
  if (field.size() < 300 && field.find_first_of("eE") == std::string_view::npos) return false;
  std::string pointed;
  if (point != '.' && field.find(point) != std::string_view::npos) {
    pointed.assign(field);
    pointed[pointed.find(point)] = '.';
    field = pointed;
  }
  DecimalWord word;
  return ScanDecimalWord(field, word) && OverflowsDouble(word);
}

}  // namespace

TableVertexSource::TableVertexSource(ReadOnlyFile& file, std::size_t block_size)
    : stream_(file, block_size), lines_(stream_) {}

TableVertexSource::TableVertexSource(const std::string& path, std::size_t block_size)
    : owned_(std::make_unique<ReadOnlyFile>(path)), stream_(*owned_, block_size), lines_(stream_) {}

TableVertexSource::~TableVertexSource() = default;

PendingVertexMaker* TableVertexSource::MakeBlocksLater() {
  if (keep_colour_) return nullptr;  // colours are read with their lines, on this thread
  make_later_ = true;
  return this;
}

bool TableVertexSource::NextBlock(VertexBlock& block, std::size_t max_vertices) {
  const std::size_t wanted = max_vertices == 0 ? 1 : max_vertices;
  if (make_later_ && numbers_read_) {
    TakeLines(block, wanted);
    return !block.Empty();
  }
  // Scaled decimals while every coordinate is one, as in nearly every table.
  block.Reset(VertexBlock::Kind::kDecimals);
  while (!ended_ && block.Count() < wanted && block.Texts.size() < kBlockTextBytes) {
    std::string_view line;
    if (!lines_.Next(line, kMaxLine)) {
      ended_ = true;
      if (!numbers_read_) throw ETableError(std::u16string(texts::kTableHasNoPoint));
      break;
    }
    ++line_number_;
    if (line.size() > kMaxLine) Fail(texts::kTableLineTooLong);
    if (line_number_ == 1 && line.starts_with(kUtf8Mark)) line.remove_prefix(kUtf8Mark.size());
    ReadLine(line, block);
  }
  return !block.Empty();
}

void TableVertexSource::ReadLine(std::string_view line, VertexBlock& block) {
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  if (first == line.size() || line[first] == '#') return;
  line.remove_prefix(first);
  // The point count of a PTS file, or of CloudCompare's export after its column titles.
  const bool after_header = count_may_follow_;
  count_may_follow_ = false;
  if ((line_number_ == 1 || after_header) && IsWholeNumber(TrimBlanks(line))) return;
  const bool comment = line.starts_with("//");
  if (!numbers_read_ && !header_read_) {
    if (const auto columns = HeaderColumns(comment ? line.substr(2) : line)) {
      columns_ = *columns;
      in_order_ = columns_[0] == 0 && columns_[1] == 1 && columns_[2] == 2;
      colour_columns_ = ColourColumns(comment ? line.substr(2) : line);
      header_read_ = true;
      count_may_follow_ = true;
      return;
    }
  }
  if (comment) return;

  if (!numbers_read_) {
    separator_ = line.find(';') != std::string_view::npos ? ';' : ',';
    numbers_read_ = true;
  }
  ReadCoordinateLine(line, line_number_, {block, left_out_, pointed_});
}

void TableVertexSource::TakeLines(VertexBlock& block, std::size_t max_lines) {
  block.Reset(VertexBlock::Kind::kDecimals);
  block.Maker = this;
  block.FirstLine = line_number_ + 1;
  for (std::size_t lines = 0; !ended_ && lines < max_lines && block.Raw.size() < kBlockTextBytes;
       ++lines) {
    // Runs of whole lines straight from the buffer; a line it cannot hand out so, one at a time.
    const std::size_t run =
        lines_.NextLines(block.Raw, max_lines - lines, kBlockTextBytes - block.Raw.size());
    if (run > 0) {
      lines += run - 1;
      line_number_ += run;
      continue;
    }
    std::string_view line;
    if (!lines_.Next(line, kMaxLine)) {
      ended_ = true;
      break;
    }
    ++line_number_;
    if (line.size() > kMaxLine) Fail(texts::kTableLineTooLong);
    block.Raw.append(line);
    block.Raw += '\n';
  }
}

void TableVertexSource::Make(VertexBlock& block, std::uint64_t& left_out) const {
  std::string raw;
  raw.swap(block.Raw);
  const std::uint64_t first_line = block.FirstLine;
  block.Reset(VertexBlock::Kind::kDecimals);
  std::string pointed[3];
  std::uint64_t number = first_line;
  for (std::size_t at = 0; at < raw.size(); ++number) {
    // Lines end as TableLines cuts them: at LF, CR LF or a CR alone.
    const char* begin = raw.data() + at;
    const char* lf = static_cast<const char*>(std::memchr(begin, '\n', raw.size() - at));
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', lf - begin));
    const char* end = cr != nullptr ? cr : lf;
    const std::string_view line(begin, end - begin);
    at = end - raw.data() + 1;
    if (cr != nullptr && raw[at] == '\n') ++at;
    // As ReadLine passes over lines once the header is behind.
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#' || line.substr(first).starts_with("//")) {
      continue;
    }
    ReadCoordinateLine(line.substr(first), number, {block, left_out, pointed});
  }
  raw.clear();
  raw.swap(block.Raw);  // keeps its room for the next block
}

void TableVertexSource::ReadCoordinateLine(std::string_view line, std::uint64_t number,
                                           CoordinateSink sink) const {
  TableCoordinate xyz[3];
  TableFieldCursor fields(line, separator_);
  auto take = [&fields](TableCoordinate& coordinate) {
    coordinate.Text = coordinate.Field;
    coordinate.Decimal = fields.FieldIsDecimal();
    coordinate.Scaled = fields.FieldIsScaled();
    if (coordinate.Scaled) coordinate.Value = fields.FieldDecimal();
  };
  if (in_order_) {
    // x, y and z first, as nearly every table has them.
    for (int axis = 0; axis < 3 && fields.Next(xyz[axis].Field); ++axis) take(xyz[axis]);
  } else {
    std::string_view field;
    std::size_t found = 0;
    for (std::size_t column = 0; found < 3 && fields.Next(field); ++column) {
      for (int axis = 0; axis < 3; ++axis) {
        if (columns_[axis] == column) {
          xyz[axis].Field = field;
          take(xyz[axis]);
          ++found;
        }
      }
    }
  }
  if (!keep_colour_) {
    AddVertex(xyz, number, sink);
    return;
  }
  VertexBlock& block = sink.Block;
  const std::size_t before = block.Count();
  AddVertex(xyz, number, sink);
  if (block.Count() > before) block.Attributes.push_back(ColourOfLine(line));
}

PointAttributes TableVertexSource::ColourOfLine(std::string_view line) const {
  double channels[3] = {0, 0, 0};
  if (colour_columns_) {
    TableFieldCursor fields(line, separator_);
    std::string_view field;
    for (std::size_t column = 0; fields.Next(field); ++column) {
      for (int channel = 0; channel < 3; ++channel) {
        if ((*colour_columns_)[channel] != column) continue;
        std::string number(field);
        if (separator_ == ';' && number.find(',') != std::string::npos) {
          number[number.find(',')] = '.';
        }
        channels[channel] = std::strtod(number.c_str(), nullptr);
      }
    }
  }
  std::uint8_t eight_bits[3];
  for (int channel = 0; channel < 3; ++channel) {
    const double value = channels[channel];
    eight_bits[channel] = !(value > 0)   ? 0  // NaN too
                          : value >= 255 ? 255
                                         : static_cast<std::uint8_t>(std::lround(value));
  }
  PointAttributes attributes;
  attributes.Red = eight_bits[0];
  attributes.Green = eight_bits[1];
  attributes.Blue = eight_bits[2];
  return attributes;
}

AttributeKinds TableVertexSource::Attributes() const {
  // A look at bytes already held or read ahead, which every later reading still gets.
  if (!tells_colour_) tells_colour_ = const_cast<TableVertexSource*>(this)->HeaderNamesColour();
  AttributeKinds kinds;
  kinds.Colour = *tells_colour_;
  return kinds;
}

bool TableVertexSource::HeaderNamesColour() {
  if (header_read_ || numbers_read_) return colour_columns_.has_value();
  constexpr std::size_t kLookBytes = std::size_t{64} << 10;
  std::string_view bytes(stream_.Data(), stream_.Ensure(kLookBytes));
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return false;
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  bool first = true;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    line.remove_prefix(start);
    if (line.empty() || line[0] == '#') continue;
    const bool count_line = first && IsWholeNumber(TrimBlanks(line));
    first = false;
    if (count_line) continue;
    const bool comment = line.starts_with("//");
    const std::string_view words = comment ? line.substr(2) : line;
    if (HeaderColumns(words)) return ColourColumns(words).has_value();
    if (!comment) return false;
  }
  return false;
}

void TableVertexSource::AddVertex(TableCoordinate (&xyz)[3], std::uint64_t number,
                                  CoordinateSink sink) const {
  VertexBlock& block = sink.Block;
  bool finite = true;
  bool scaled = true;
  for (int axis = 0; axis < 3; ++axis) {
    TableCoordinate& coordinate = xyz[axis];
    if (coordinate.Field.empty()) FailAt(number, texts::TableNoValue(columns_[axis] + 1, axis));
    if (!coordinate.Decimal) {
      if (!IsNotFiniteWord(coordinate.Field)) {
        FailAt(number, texts::TableNotANumber(coordinate.Field, columns_[axis] + 1, axis));
      }
      finite = false;
    } else if (!coordinate.Scaled &&
               BeyondDoubles(coordinate.Field, separator_ == ';' ? ',' : '.')) {
      finite = false;
    }
    scaled = scaled && coordinate.Scaled;
  }
  if (!finite) {
    ++sink.LeftOut;
    return;
  }
  if (scaled && block.Contents == VertexBlock::Kind::kDecimals) {
    block.AddDecimals(xyz[0].Value, xyz[1].Value, xyz[2].Value);
    return;
  }
  // A vertex that is no three scaled decimals: the block holds texts from here on.
  if (block.Contents == VertexBlock::Kind::kDecimals) MakeTexts(block);
  for (int axis = 0; axis < 3; ++axis) {
    TableCoordinate& coordinate = xyz[axis];
    if (separator_ == ';' && coordinate.Field.find(',') != std::string_view::npos) {
      // The text as the run reads it: its decimal comma made a point.
      std::string& pointed = sink.Pointed[axis];
      pointed.assign(coordinate.Field);
      pointed[pointed.find(',')] = '.';
      coordinate.Text = pointed;
    }
  }
  block.AddTexts(xyz[0].Text, xyz[1].Text, xyz[2].Text);
}

void TableVertexSource::MakeTexts(VertexBlock& block) {
  std::vector<ScaledDecimal> decimals;
  decimals.swap(block.Decimals);
  std::vector<PointAttributes> attributes;
  attributes.swap(block.Attributes);
  block.Reset(VertexBlock::Kind::kTexts);
  block.Attributes.swap(attributes);
  char text[3][kMaxCoordinateText];
  ShortestTextParts parts;
  for (std::size_t i = 0; i < decimals.size(); i += 3) {
    std::string_view xyz[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
      xyz[axis] =
          std::string_view(text[axis], WriteFieldText(decimals[i + axis], text[axis], parts));
    }
    block.AddTexts(xyz[0], xyz[1], xyz[2]);
  }
  decimals.clear();
  decimals.swap(block.Decimals);  // keeps its room for the next block
}

void TableVertexSource::Fail(std::u16string_view problem) const { FailAt(line_number_, problem); }

void TableVertexSource::FailAt(std::uint64_t number, std::u16string_view problem) {
  throw ETableError(texts::TableLineError(number, problem));
}

}  // namespace pelmora
