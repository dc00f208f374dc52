/*
 * Turns the text header of a PLY file into the PlyFormat that the body readers work from.
 * ReadPlyHeader checks the first line, then hands each further line to a HeaderReader, which
 * splits it into words and acts on the first one. Properties go to the last element appended, so a
 * format line must come before the elements and an element before its properties. Once end_header
 * is taken, Finish finds the vertex element and its coordinates.
 */
#include "conversion/readers/ply/ply_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/messages/user_texts.h"

namespace pelmora {
namespace {

struct TypeName {
  std::string_view name;
  PlyScalar type;
};

constexpr TypeName kTypeNames[] = {
    {"char", PlyScalar::kInt8},       {"uchar", PlyScalar::kUint8},
    {"short", PlyScalar::kInt16},     {"ushort", PlyScalar::kUint16},
    {"int", PlyScalar::kInt32},       {"uint", PlyScalar::kUint32},
    {"float", PlyScalar::kFloat32},   {"double", PlyScalar::kFloat64},
    {"int8", PlyScalar::kInt8},       {"uint8", PlyScalar::kUint8},
    {"int16", PlyScalar::kInt16},     {"uint16", PlyScalar::kUint16},
    {"int32", PlyScalar::kInt32},     {"uint32", PlyScalar::kUint32},
    {"float32", PlyScalar::kFloat32}, {"float64", PlyScalar::kFloat64},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a header line, at most `kMaxWords` of them; `count` says how many there were.
struct Words {
  // The longest valid line, a property list, has five words. Words past the sixth are counted but
  // not stored, so a check of `count` still refuses the line.
  static constexpr std::size_t kMaxWords = 6;
  std::string_view word[kMaxWords];
  std::size_t count = 0;

  explicit Words(std::string_view line) {
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) return;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      // The words are views into `line` and hold only as long as its bytes do.
      if (count < kMaxWords) word[count] = line.substr(start, i - start);
      ++count;
    }
  }
};

// The names taken so far, each found again in constant time: a header of a hundred thousand
// properties is checked in milliseconds, where comparing each name with every earlier one took
// minutes. One flat table probed in turn, the names' characters kept in one string.
class NameSet {
 public:
  // False when `name` was already there.
  bool Insert(std::string_view name) {
    // Growing first keeps at least half of the slots free, so that a probe ends, and gives an
    // empty set its first table before the mask is taken. With 16 slots the ninth name makes 2 * 9
    // = 18 > 16, and the table grows to 32.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>()(name);
    std::size_t at = hash & (slots_.size() - 1);
    for (; slots_[at].length != kEmpty; at = (at + 1) & (slots_.size() - 1)) {
      // Different names can share a hash, so the characters decide; comparing hashes first spares
      // most of those comparisons.
      if (slots_[at].hash == hash && NameAt(slots_[at]) == name) return false;
    }
    // The offset is the string's size before the append, so this line must come before the next.
    slots_[at] = {hash, characters_.size(), name.size()};
    characters_.append(name);
    ++count_;
    return true;
  }

  // Empties the set in time of its size, and gives a large table back: clearing must not
  // cost the size of the largest set ever held.
  void Clear() {
    if (slots_.size() > kSmall) {
      slots_ = std::vector<Slot>();
    } else {
      std::fill(slots_.begin(), slots_.end(), Slot());
    }
    characters_.clear();
    count_ = 0;
  }

 private:
  // Marks a free slot by its length, which no stored name can have.
  static constexpr std::size_t kEmpty = SIZE_MAX;
  static constexpr std::size_t kSmall = 16;
  struct Slot {
    std::size_t hash = 0;
    std::size_t offset = 0;
    std::size_t length = kEmpty;
  };

  // Slots keep offsets rather than pointers because `characters_` may move as it grows.
  std::string_view NameAt(const Slot& slot) const {
    return std::string_view(characters_).substr(slot.offset, slot.length);
  }

  // Doubles the table and places every name again, since its slot depends on the table's size. The
  // stored hashes are reused, and no names are compared because those in the set already differ.
  void Grow() {
    std::vector<Slot> old(std::max(kSmall, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.length == kEmpty) continue;
      std::size_t at = slot.hash & (slots_.size() - 1);
      while (slots_[at].length != kEmpty) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half taken
  std::string characters_;
  std::size_t count_ = 0;
};

bool IsInteger(PlyScalar type) {
  return type != PlyScalar::kFloat32 && type != PlyScalar::kFloat64;
}

// Builds the format one header line at a time.
class HeaderReader {
 public:
  // Takes line `number`; true when it was end_header.
  bool Take(std::uint64_t number, std::string_view line) {
    // Set before anything can fail, so that Fail names this line; Finish later takes it as the
    // number of header lines.
    number_ = number;
    const Words words(line);
    if (words.count == 0) return false;
    const std::string_view keyword = words.word[0];
    if (keyword == "comment" || keyword == "obj_info") return false;
    if (keyword == "format") {
      TakeFormat(words);
    } else if (keyword == "element") {
      TakeElement(words);
    } else if (keyword == "property") {
      TakeProperty(words);
    } else if (keyword == "end_header") {
      if (words.count != 1) Fail(texts::PlyLineForm(u"end_header"));
      if (!has_format_) Fail(texts::PlyLineForm(u"format ascii 1.0"));
      return true;
    } else {
      Fail(texts::PlyNotAKeyword(keyword));
    }
    return false;
  }

  // Called once, after end_header, since it moves the format out. Element and property names are
  // unique by then, so each search has at most one match.
  PlyFormat Finish() {
    bool found = false;
    for (std::size_t e = 0; e < format_.Elements.size(); ++e) {
      if (format_.Elements[e].Name != "vertex") continue;
      format_.Vertex = e;
      found = true;
    }
    if (!found) throw EPlyError(texts::PlyHeaderError(texts::kPlyNoVertexElement));
    const std::vector<PlyProperty>& properties = format_.Elements[format_.Vertex].Properties;
    constexpr std::string_view kNames[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis) {
      std::size_t p = 0;
      while (p < properties.size() && properties[p].Name != kNames[axis]) ++p;
      if (p == properties.size()) {
        throw EPlyError(texts::PlyHeaderError(texts::PlyNoCoordinate(kNames[axis])));
      }
      if (properties[p].IsList) {
        throw EPlyError(texts::PlyHeaderError(texts::PlyListCoordinate(kNames[axis])));
      }
      // An index among all the vertex properties, lists included: after one leading property, x, y
      // and z stand at 1, 2 and 3.
      format_.Coordinates[axis] = p;
    }
    format_.HeaderLines = number_;
    return std::move(format_);
  }

 private:
  [[noreturn]] void Fail(std::u16string_view problem) const {
    throw EPlyError(texts::PlyHeaderLineError(number_, problem));
  }

  void TakeFormat(const Words& words) {
    if (has_format_) Fail(texts::kPlySecondFormat);
    if (words.count != 3) Fail(texts::PlyLineForm(u"format ascii 1.0"));
    const std::string_view name = words.word[1];
    if (words.word[2] != "1.0" ||
        (name != "ascii" && name != "binary_little_endian" && name != "binary_big_endian")) {
      const std::string_view first = words.word[1];
      // Spans both words and the blanks between them, which works because both are views into the
      // same line.
      const std::string_view both(first.data(),
                                  words.word[2].data() + words.word[2].size() - first.data());
      Fail(texts::PlyUnknownFormat(both));
    }
    format_.Encoding = name == "ascii"                  ? PlyEncoding::kAscii
                       : name == "binary_little_endian" ? PlyEncoding::kBinaryLittleEndian
                                                        : PlyEncoding::kBinaryBigEndian;
    has_format_ = true;
  }

  void TakeElement(const Words& words) {
    if (words.count != 3) Fail(texts::PlyLineForm(u"element NAME COUNT"));
    if (!has_format_) Fail(texts::kPlyElementBeforeFormat);
    const std::string_view name = words.word[1];
    const std::string_view count_text = words.word[2];
    if (!element_names_.Insert(name)) Fail(texts::PlySecondElement(name));
    // Property names need to differ only within one element, so "x" may appear again in the next.
    property_names_.Clear();
    PlyElement element;
    element.Name = name;
    const char* end = count_text.data() + count_text.size();
    const auto [stop, error] = std::from_chars(count_text.data(), end, element.Count);
    // The whole word must be a number that fits 64 unsigned bits: "-1" and "12a" are refused, and
    // so is 2^64, while 0 is accepted.
    if (error != std::errc() || stop != end) Fail(texts::PlyCountNotANumber(count_text));
    format_.Elements.push_back(std::move(element));
  }

  void TakeProperty(const Words& words) {
    if (format_.Elements.empty()) Fail(texts::kPlyPropertyBeforeElement);
    PlyProperty property;
    // Tested before the plain form, so "property list x", though it has three words, is refused as
    // a bad list and not as an unknown type.
    if (words.count >= 2 && words.word[1] == "list") {
      if (words.count != 5) Fail(texts::PlyLineForm(u"property list COUNT_TYPE ITEM_TYPE NAME"));
      property.IsList = true;
      property.CountTypeName = words.word[2];
      property.CountType = Type(words.word[2]);
      // Checked here because the binary body reads this value as the list's length and has no
      // error for a float one.
      if (!IsInteger(property.CountType)) Fail(texts::PlyListCountNotInteger(words.word[2]));
      property.TypeName = words.word[3];
      property.Type = Type(words.word[3]);
      property.Name = words.word[4];
    } else {
      if (words.count != 3) Fail(texts::PlyLineForm(u"property TYPE NAME"));
      property.TypeName = words.word[1];
      property.Type = Type(words.word[1]);
      property.Name = words.word[2];
    }
    if (!property_names_.Insert(property.Name)) {
      Fail(texts::PlySecondProperty(property.Name));
    }
    format_.Elements.back().Properties.push_back(std::move(property));
  }

  PlyScalar Type(std::string_view name) const {
    const std::optional<PlyScalar> type = PlyScalarNamed(name);
    if (!type) Fail(texts::PlyUnknownType(name));
    return *type;
  }

  PlyFormat format_;
  NameSet element_names_;
  NameSet property_names_;  // of the last element
  bool has_format_ = false;
  std::uint64_t number_ = 0;
};

}  // namespace

// The spelling must match exactly, case included: "Float" gives nullopt.
std::optional<PlyScalar> PlyScalarNamed(std::string_view name) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.name == name) return entry.type;
  }
  return std::nullopt;
}

std::optional<PlyFormat> ReadPlyHeader(ByteStream& stream) {
  std::string_view line;
  if (!stream.ReadLine(line, kMaxPlyHeaderLine)) return std::nullopt;
  const Words first(line);
  if (first.count != 1 || first.word[0] != "ply") return std::nullopt;

  HeaderReader reader;
  for (std::uint64_t number = 2;; ++number) {
    if (!stream.ReadLine(line, kMaxPlyHeaderLine)) {
      // The first line has already shown this to be a PLY file, so a missing end_header is an
      // error and not nullopt.
      throw EPlyError(texts::PlyHeaderError(texts::kPlyNoEndHeader));
    }
    if (line.size() > kMaxPlyHeaderLine) {
      throw EPlyError(texts::PlyHeaderLineError(number, texts::kPlyHeaderLineTooLong));
    }
    // Returning at once keeps any line after end_header unread, as those bytes belong to the body.
    if (reader.Take(number, line)) return reader.Finish();
  }
}

}  // namespace pelmora
