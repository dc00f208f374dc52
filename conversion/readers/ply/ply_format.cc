/*
 * Reads a PLY header into a PlyFormat. ReadPlyHeader pulls the lines from the stream and hands
 * each to HeaderReader::Take; once that meets end_header, Finish checks what the header as a whole
 * must have and moves the format out. Elements and properties go by number, and PlyNameSlots finds
 * repeated names by asking its caller for the text of a number, so a name has to be stored before
 * it is inserted. The type table and the scaling of colours to 8 bits stand here too.
 */
#include "conversion/readers/ply/ply_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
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

// The index in this table is the spelling number a PlyProperty keeps, so messages can repeat the
// header's own word: "uchar" is 1 and "uint8" is 9, though both mean kUint8.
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
  // The longest line accepted, a list property, has five words. Words past the sixth are counted
  // but not stored, so `count` has to be checked before `word` is trusted to hold the line.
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
      if (count < kMaxWords) word[count] = line.substr(start, i - start);
      ++count;
    }
  }
};

std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }

// The names of the last element's properties while its lines are read: one run of characters.
class PropertyNames {
 public:
  std::size_t size() const { return ends_.size(); }
  // ends_ holds where each name stops, which is where the next one starts. After x, y and red the
  // characters are "xyred" and the ends 1, 2, 5, so name 2 is the three characters from 2.
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(characters_).substr(start, ends_[i] - start);
  }
  void Add(std::string_view name) {
    characters_.append(name);
    ends_.push_back(characters_.size());
  }
  // Forgets every name, and gives the room of a large element back.
  void Clear() {
    // clear() may keep the string's capacity; swapping with an empty temporary lets it go. A small
    // element's room is kept for the next one.
    if (ends_.size() > 1024) {
      std::string().swap(characters_);
      std::deque<std::size_t>().swap(ends_);
    } else {
      characters_.clear();
      ends_.clear();
    }
  }

 private:
  std::string characters_;
  std::deque<std::size_t> ends_;  // grows without copying what it holds
};

}  // namespace

// Probes from the name's hash to the next free slot, wrapping at the end. `name_at` must already
// answer for `count` itself, not just for the earlier names.
template <class NameAt>
bool PlyNameSlots::Insert(std::size_t count, const NameAt& name_at) {
  // Keeps the table at most half taken, so a probe is sure to meet a free slot and stop. The first
  // name makes 16 slots; the ninth (2 * 9 > 16) makes 32. Sizes stay powers of two, which the mask
  // relies on.
  if (2 * (count + 1) > slots_.size()) {
    // Twice the room, each name placed anew.
    std::vector<std::uint32_t> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    // The old names are known to differ, so they need a free slot but no comparison.
    for (const std::uint32_t slot : old) {
      if (slot == 0) continue;
      std::size_t at = HashOf(name_at(slot - 1)) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }
  const std::string_view name = name_at(count);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = HashOf(name) & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    if (name_at(slots_[at] - 1) == name) return false;
  }
  slots_[at] = static_cast<std::uint32_t>(count + 1);
  return true;
}

void PlyNameSlots::Clear() {
  // A large table is freed rather than zeroed, since HeaderReader clears it at each element line
  // and would otherwise wipe its full size every time.
  if (slots_.size() > 16) {
    std::vector<std::uint32_t>().swap(slots_);
  } else {
    std::fill(slots_.begin(), slots_.end(), 0);
  }
}

namespace {

bool IsInteger(PlyScalar type) {
  return type != PlyScalar::kFloat32 && type != PlyScalar::kFloat64;
}

// Builds the format one header line at a time.
class HeaderReader {
 public:
  // Takes line `number`; true when it was end_header.
  bool Take(std::uint64_t number, std::string_view line) {
    // Set before anything can fail, so that Fail names this line. After end_header it is also the
    // header's line count.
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
      // An element line already demands a format, so this catches a header that has neither.
      if (!has_format_) Fail(texts::PlyLineForm(u"format ascii 1.0"));
      return true;
    } else {
      Fail(texts::PlyNotAKeyword(keyword));
    }
    return false;
  }

  // To be called once, after Take has returned true: the format is moved out and the reader is
  // spent.
  PlyFormat Finish() {
    if (!vertex_) throw EPlyError(texts::PlyHeaderError(texts::kPlyNoVertexElement));
    format_.Vertex = *vertex_;
    // This span looks into the array that Elements.Finish() may reallocate, so it must not be used
    // after that call. The coordinates are kept as indexes and stay good.
    const std::span<const PlyProperty> properties = format_.Elements[*vertex_].Properties;
    constexpr std::string_view kNames[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis) {
      const std::size_t p = coordinates_[axis];
      if (p == kNone) throw EPlyError(texts::PlyHeaderError(texts::PlyNoCoordinate(kNames[axis])));
      if (properties[p].IsList) {
        throw EPlyError(texts::PlyHeaderError(texts::PlyListCoordinate(kNames[axis])));
      }
      format_.Coordinates[axis] = p;
    }
    // Colour is all or nothing: red and green without blue count as no colour, and that is no
    // error.
    format_.HasColour = colours_[0] != kNone && colours_[1] != kNone && colours_[2] != kNone;
    for (int channel = 0; channel < 3 && format_.HasColour; ++channel) {
      format_.Colour[channel] = colours_[channel];
    }
    format_.HeaderLines = number_;
    property_names_.Clear();
    property_slots_.Clear();
    format_.Elements.Finish();
    return std::move(format_);
  }

 private:
  static constexpr std::size_t kNone = SIZE_MAX;

  [[noreturn]] void Fail(std::u16string_view problem) const {
    throw EPlyError(texts::PlyHeaderLineError(number_, problem));
  }

  void TakeFormat(const Words& words) {
    if (has_format_) Fail(texts::kPlySecondFormat);
    if (words.count != 3) Fail(texts::PlyLineForm(u"format ascii 1.0"));
    const std::string_view name = words.word[1];
    if (words.word[2] != "1.0" ||
        (name != "ascii" && name != "binary_little_endian" && name != "binary_big_endian")) {
      // Both words are views into the same line, so one view can run from the start of the first
      // to the end of the second, blanks included: "format ascii 2.0" is reported as "ascii 2.0".
      const std::string_view first = words.word[1];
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
    // Keeps the bound that PlyNameSlots::Insert asks of its `count`.
    if (format_.Elements.size() == PlyNameSlots::kMaxNames) Fail(texts::kPlyTooManyNames);
    std::uint64_t count = 0;
    const char* end = count_text.data() + count_text.size();
    // from_chars takes no sign and stops at the first character that is not a digit, so "12a"
    // leaves `stop` short of `end`; a count past 64 bits gives an error. The result is judged
    // after the name, so a line with both faults is reported as a repeated element.
    const auto [stop, error] = std::from_chars(count_text.data(), end, count);
    if (!format_.Elements.Add(name, count)) Fail(texts::PlySecondElement(name));
    if (error != std::errc() || stop != end) Fail(texts::PlyCountNotANumber(count_text));
    // Property names need to differ only within one element, so each element starts with none.
    property_names_.Clear();
    property_slots_.Clear();
    in_vertex_ = name == "vertex";
    // Add refuses a repeated name, so this is set at most once.
    if (in_vertex_) vertex_ = format_.Elements.size() - 1;
  }

  void TakeProperty(const Words& words) {
    if (format_.Elements.empty()) Fail(texts::kPlyPropertyBeforeElement);
    PlyProperty property;
    std::string_view name;
    if (words.count >= 2 && words.word[1] == "list") {
      if (words.count != 5) Fail(texts::PlyLineForm(u"property list COUNT_TYPE ITEM_TYPE NAME"));
      property.IsList = true;
      // Spelling throws on an unknown type, which is why the optional on the next line can be
      // dereferenced unchecked. The same holds for the item type and for a scalar's type below.
      property.CountTypeSpelling = Spelling(words.word[2]);
      property.CountType = *PlyScalarNamed(words.word[2]);
      if (!IsInteger(property.CountType)) Fail(texts::PlyListCountNotInteger(words.word[2]));
      property.TypeSpelling = Spelling(words.word[3]);
      property.Type = *PlyScalarNamed(words.word[3]);
      name = words.word[4];
    } else {
      if (words.count != 3) Fail(texts::PlyLineForm(u"property TYPE NAME"));
      property.TypeSpelling = Spelling(words.word[1]);
      property.Type = *PlyScalarNamed(words.word[1]);
      name = words.word[2];
    }
    if (property_names_.size() == PlyNameSlots::kMaxNames) Fail(texts::kPlyTooManyNames);
    // The name goes in first because Insert reads it back through name_at, under the number size()
    // - 1.
    property_names_.Add(name);
    const auto name_at = [this](std::size_t p) { return property_names_[p]; };
    if (!property_slots_.Insert(property_names_.size() - 1, name_at)) {
      Fail(texts::PlySecondProperty(name));
    }
    if (in_vertex_) {
      constexpr std::string_view kNames[3] = {"x", "y", "z"};
      for (int axis = 0; axis < 3; ++axis) {
        // A list named x is noted as well, so that Finish can say it is a list instead of calling
        // it missing.
        if (name == kNames[axis]) coordinates_[axis] = property_names_.size() - 1;
      }
      constexpr std::string_view kColours[3] = {"red", "green", "blue"};
      for (int channel = 0; channel < 3; ++channel) {
        // A list named red is passed over, which leaves the vertex without colour but still
        // readable.
        if (name == kColours[channel] && !property.IsList) {
          colours_[channel] = property_names_.size() - 1;
        }
      }
    }
    format_.Elements.AddProperty(property);
  }

  std::uint8_t Spelling(std::string_view name) const {
    const std::optional<std::uint8_t> spelling = PlyTypeSpellingNamed(name);
    if (!spelling) Fail(texts::PlyUnknownType(name));
    return *spelling;
  }

  PlyFormat format_;
  PropertyNames property_names_;  // of the last element
  PlyNameSlots property_slots_;
  bool in_vertex_ = false;  // the last element is "vertex"
  std::optional<std::size_t> vertex_;
  std::size_t coordinates_[3] = {kNone, kNone, kNone};  // of x, y and z among its properties
  std::size_t colours_[3] = {kNone, kNone, kNone};      // of red, green and blue
  bool has_format_ = false;
  std::uint64_t number_ = 0;
};

}  // namespace

std::optional<PlyScalar> PlyScalarNamed(std::string_view name) {
  const std::optional<std::uint8_t> spelling = PlyTypeSpellingNamed(name);
  if (!spelling) return std::nullopt;
  return kTypeNames[*spelling].type;
}

std::optional<std::uint8_t> PlyTypeSpellingNamed(std::string_view name) {
  for (std::uint8_t i = 0; i < std::size(kTypeNames); ++i) {
    if (kTypeNames[i].name == name) return i;
  }
  return std::nullopt;
}

std::string_view PlyTypeSpelling(std::uint8_t spelling) {
  return spelling < std::size(kTypeNames) ? kTypeNames[spelling].name : std::string_view();
}

// An entry stores only its ends; its starts are the ends of the entry before. With 3 properties in
// the first element and 1 in the second the ends are 3 and 4, so the second gets one property from
// index 3. A later Add or AddProperty may move the storage and leave these views dangling.
PlyElement PlyElements::operator[](std::size_t e) const {
  const std::size_t name_start = e == 0 ? 0 : elements_[e - 1].name_end;
  const std::size_t first = e == 0 ? 0 : elements_[e - 1].properties_end;
  const Entry& entry = elements_[e];
  return {std::string_view(names_).substr(name_start, entry.name_end - name_start), entry.count,
          std::span<const PlyProperty>(properties_).subspan(first, entry.properties_end - first)};
}

bool PlyElements::Add(std::string_view name, std::uint64_t count) {
  const std::size_t properties_end = properties_.size();
  // Entry and name are stored before Insert, which reads them through name_at, and both are taken
  // back when the name is a repeat. Starting at the current end of properties_ gives the element
  // none yet.
  elements_.push_back({count, names_.size() + name.size(), properties_end});
  names_.append(name);
  const auto name_at = [this](std::size_t e) { return (*this)[e].Name; };
  if (name_slots_.Insert(elements_.size() - 1, name_at)) return true;
  elements_.pop_back();
  names_.resize(names_.size() - name.size());
  return false;
}

void PlyElements::AddProperty(const PlyProperty& property) {
  properties_.push_back(property);
  // Only the last element can grow, as each element's properties must stay one unbroken run.
  elements_.back().properties_end = properties_.size();
}

void PlyElements::Finish() {
  name_slots_.Clear();
  elements_.shrink_to_fit();
  names_.shrink_to_fit();
  properties_.shrink_to_fit();
}

std::optional<PlyFormat> ReadPlyHeader(ByteStream& stream) {
  std::string_view line;
  if (!stream.ReadLine(line, kMaxPlyHeaderLine)) return std::nullopt;
  const Words first(line);
  // Checked before the length, so an overlong first line that is not "ply" means another kind of
  // file and not a broken PLY header.
  if (first.count != 1 || first.word[0] != "ply") return std::nullopt;
  if (line.size() > kMaxPlyHeaderLine) {
    throw EPlyError(texts::PlyHeaderLineError(1, texts::kPlyHeaderLineTooLong));
  }

  HeaderReader reader;
  for (std::uint64_t number = 2;; ++number) {
    if (!stream.ReadLine(line, kMaxPlyHeaderLine)) {
      throw EPlyError(texts::PlyHeaderError(texts::kPlyNoEndHeader));
    }
    if (line.size() > kMaxPlyHeaderLine) {
      throw EPlyError(texts::PlyHeaderLineError(number, texts::kPlyHeaderLineTooLong));
    }
    if (reader.Take(number, line)) return reader.Finish();
  }
}

std::uint8_t PlyColourChannel(double value, PlyScalar type) {
  double eight_bits = value;
  switch (type) {
    case ValueType::kInt16:
    case ValueType::kUint16:
      // 65535 / 257 is 255, so the ends of both ranges meet; 32896 becomes 128.
      eight_bits = value / 257;
      break;
    case ValueType::kFloat32:
    case ValueType::kFloat64:
      eight_bits = value * 255;
      break;
    default:
      break;
  }
  // Written as a negated comparison because every comparison with NaN is false. With the next test
  // it leaves lround a value between 0 and 255, so the cast cannot overflow; a float of 0.5
  // arrives as 127.5 and becomes 128.
  if (!(eight_bits > 0)) return 0;  // NaN too
  if (eight_bits >= 255) return 255;
  return static_cast<std::uint8_t>(std::lround(eight_bits));
}

}  // namespace pelmora
