/*
 * Turns the XML section into a list of scans with their poses, record counts and fields. A handler
 * receives the parser's start, text and end events and keeps a stack with one frame per open
 * element, whose context decides what a child may be. Numbers and codec inputs are collected as
 * text and interpreted when their element closes; a field is complete at its start, from its
 * attributes. When a points element closes, its fields are put in bytestream order and the
 * coordinates are picked out. Anything malformed throws E57Error and no list is returned.
 */
#include "conversion/readers/e57/e57_scans.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "conversion/readers/e57/e57_error.h"
#include "conversion/readers/e57/e57_texts.h"
#include "conversion/readers/e57/e57_xml.h"

namespace pelmora {
namespace {

constexpr std::string_view kE57Uri = "http://www.astm.org/COMMIT/E57/2010-e57-v1.0";
// A number's text longer than this is no number of a real file.
constexpr std::size_t kMaxValueText = 1024;
// A prototype's fields, as many as a data packet can count bytestreams.
constexpr std::size_t kMaxFieldsPerScan = 65535;

// Does not return, so callers go on as if the refused condition were false.
[[noreturn]] void Refuse(std::u16string_view problem) {
  throw E57Error(texts::E57FileError(problem));
}

// XML's white space around a number is no part of it.
std::string_view Trimmed(std::string_view text) {
  const char* kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // Both ends are found by position, so " 12\n" gives "12" and space inside the text is left for
  // the number parser to reject.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// An xsd:integer; an empty text is 0.
bool ParseInteger(std::string_view text, std::int64_t& value) {
  text = Trimmed(text);
  if (text.empty()) {
    value = 0;
    return true;
  }
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  // from_chars takes no plus sign, hence its removal above, and it stops quietly at the first
  // character it cannot use. Comparing the end refuses "12abc" and "1.5"; the error code refuses a
  // value beyond 64 bits.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Unlike the signed parser, this refuses an empty text, because a record count or file offset has
// no default. A minus sign is refused too, as from_chars does not accept one for an unsigned type.
bool ParseUnsigned(std::string_view text, std::uint64_t& value) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// An xsd:double, read the same in any locale; finite; an empty text is 0.
bool ParseDouble(std::string_view text, double& value) {
  text = Trimmed(text);
  if (text.empty()) {
    value = 0;
    return true;
  }
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", so finiteness needs its own test.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// The array alternates names and values and ends with a null name. Null is returned for an absent
// attribute, which callers keep apart from an empty one.
const char* Attribute(const char** attributes, std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (name == attributes[0]) return attributes[1];
  }
  return nullptr;
}

// The match is exact and case-sensitive; any other name becomes kOther and its field is kept,
// since it still has its place among the bytestreams.
E57Role RoleOf(std::string_view name) {
  static constexpr std::pair<std::string_view, E57Role> kRoles[] = {
      {"cartesianX", E57Role::kCartesianX},
      {"cartesianY", E57Role::kCartesianY},
      {"cartesianZ", E57Role::kCartesianZ},
      {"sphericalRange", E57Role::kRange},
      {"sphericalAzimuth", E57Role::kAzimuth},
      {"sphericalElevation", E57Role::kElevation},
      {"cartesianInvalidState", E57Role::kCartesianInvalidState},
      {"sphericalInvalidState", E57Role::kSphericalInvalidState},
  };
  for (const auto& [role_name, role] : kRoles) {
    if (name == role_name) return role;
  }
  return E57Role::kOther;
}

// Scans.back() is the scan being read throughout, and the codec and prototype members describe its
// points element only. Start and End must be paired, since each Start that returns pushes one
// frame and each End pops one.
class ScanBuilder : public E57XmlHandler {
 public:
  std::vector<E57Scan> Scans;

  void Start(std::string_view uri, std::string_view name, const char** attributes) override {
    const Context context = frames_.empty() ? Context::kDocument : frames_.back().context;
    const bool standard = uri == kE57Uri;
    const char* type_attribute = Attribute(attributes, "type");
    const std::string_view type = type_attribute ? type_attribute : "";
    // Skipping is the default: an element that no case below recognizes is read past, and so is
    // everything in it, because a child of a skipped element lands in the kSkip case.
    Frame frame{Context::kSkip, std::string(name)};
    switch (context) {
      case Context::kDocument:
        if (!standard || name != "e57Root" || type != "Structure") Refuse(texts::kE57NotE57Xml);
        frame.context = Context::kRoot;
        break;
      case Context::kRoot:
        if (standard && name == "data3D") {
          Expect(name, type, "Vector");
          frame.context = Context::kData3D;
        }
        break;
      case Context::kData3D:
        // Children of data3D are scans whatever their name or namespace; only the type is checked.
        Expect(name, type, "Structure");
        if (Scans.size() >= kMaxE57Scans) Refuse(texts::kE57TooManyScans);
        Scans.emplace_back();
        frame.context = Context::kScan;
        break;
      case Context::kScan:
        if (standard && name == "pose") {
          Expect(name, type, "Structure");
          frame.context = Context::kPose;
        } else if (standard && name == "points") {
          Expect(name, type, "CompressedVector");
          StartPoints(attributes);
          frame.context = Context::kPoints;
        }
        break;
      case Context::kPose:
        if (standard && (name == "rotation" || name == "translation")) {
          Expect(name, type, "Structure");
          frame.context = name == "rotation" ? Context::kRotation : Context::kTranslation;
        }
        break;
      case Context::kRotation:
      case Context::kTranslation:
        StartPoseValue(context, standard, name, type, attributes, frame);
        break;
      case Context::kPoints:
        if (standard && name == "prototype") {
          Expect(name, type, "Structure");
          // Only the first prototype gives fields. A later one keeps the kSkip context, so it
          // cannot add to them.
          if (!prototype_seen_) frame.context = Context::kPrototype;
          prototype_seen_ = true;
        } else if (standard && name == "codecs") {
          Expect(name, type, "Vector");
          frame.context = Context::kCodecs;
        }
        break;
      case Context::kPrototype:
        StartPrototypeChild(standard, name, type, attributes, frame);
        break;
      case Context::kCodecs:
        Expect(name, type, "Structure");
        codecs_.emplace_back();
        frame.context = Context::kCodec;
        break;
      case Context::kCodec:
        if (standard && name == "inputs") {
          Expect(name, type, "Vector");
          frame.context = Context::kCodecInputs;
        } else if (standard && name == "bitPackCodec") {
          codecs_.back().bit_pack = true;
        } else {
          // Remembered rather than refused at once; the codec is judged as a whole when it closes.
          codecs_.back().other = true;
        }
        break;
      case Context::kCodecInputs:
        Expect(name, type, "String");
        codecs_.back().inputs.emplace_back();
        frame.context = Context::kCodecInput;
        break;
      case Context::kValue:
      case Context::kField:
      case Context::kCodecInput:
        // Terminal elements hold no elements.
        Refuse(texts::kE57NotE57Xml);
      case Context::kSkip:
        break;
    }
    // Skipped elements are pushed as well, since End pops a frame for every element.
    frames_.push_back(std::move(frame));
  }

  void End() override {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    switch (frame.context) {
      case Context::kValue: {
        double value = 0;
        // Parsed only now because the parser may deliver an element's text in several pieces.
        if (!ParseValue(frame, value)) Refuse(texts::E57BadValue(frame.name, text_));
        *frame.target = value;
        break;
      }
      case Context::kCodecInput:
        // Kept exactly as written, because EndPoints compares it character by character with the
        // field paths.
        codecs_.back().inputs.back() = text_;
        break;
      case Context::kCodec:
        // A codec has to contain a bitPackCodec and, besides its inputs, nothing else.
        if (!codecs_.back().bit_pack || codecs_.back().other) Refuse(texts::kE57UnknownCodec);
        break;
      case Context::kPoints:
        // Done at the close of points so that codecs and prototype may come in either order.
        EndPoints();
        break;
      case Context::kPrototype:
        // The prototype element itself put nothing on the path, so when it closes the path is
        // already empty; a nested Structure or Vector removes its own name.
        if (!prototype_path_.empty()) prototype_path_.pop_back();
        break;
      default:
        break;
    }
    // Leaves the buffer empty for the next value, whichever element has just closed.
    text_.clear();
  }

  void Text(std::string_view text) override {
    if (frames_.empty()) return;
    const Context context = frames_.back().context;
    // Text elsewhere, such as the indentation between elements, is dropped and does not count
    // toward the limit.
    if (context != Context::kValue && context != Context::kCodecInput) return;
    if (text_.size() + text.size() > kMaxValueText) {
      Refuse(texts::E57BadValue(frames_.back().name, text_));
    }
    text_.append(text);
  }

 private:
  enum class Context : std::uint8_t {
    kDocument,
    kRoot,
    kData3D,
    kScan,
    kPose,
    kRotation,
    kTranslation,
    kValue,  // a number of the pose
    kPoints,
    kPrototype,  // the prototype or a Structure or Vector in it
    kField,      // a terminal element of the prototype
    kCodecs,
    kCodec,
    kCodecInputs,
    kCodecInput,
    kSkip,  // an element read past with all it holds
  };
  // What End needs to know about an open element. The type, scale and offset serve only the pose's
  // numbers; a prototype field keeps its own in E57Field.
  struct Frame {
    Context context;
    std::string name;
    double* target = nullptr;  // where a kValue goes
    E57FieldType type = E57FieldType::kFloat;
    double scale = 1;
    double offset = 0;
  };
  // One codec element, collected until points closes: the paths of the fields it covers, in order,
  // and which kinds of children it had.
  struct Codec {
    std::vector<std::string> inputs;
    bool bit_pack = false;
    bool other = false;
  };

  static void Expect(std::string_view name, std::string_view type, std::string_view expected) {
    if (type != expected) Refuse(texts::E57WrongType(name, type));
  }

  // The fallback stands for a missing attribute only. One that is present but empty reads as 0, by
  // the rule of ParseInteger.
  static std::int64_t IntegerAttribute(std::string_view element, const char** attributes,
                                       std::string_view name, std::int64_t fallback) {
    const char* text = Attribute(attributes, name);
    if (text == nullptr) return fallback;
    std::int64_t value = 0;
    if (!ParseInteger(text, value)) Refuse(texts::E57BadAttribute(element, name));
    return value;
  }

  static double DoubleAttribute(std::string_view element, const char** attributes,
                                std::string_view name, double fallback) {
    const char* text = Attribute(attributes, name);
    if (text == nullptr) return fallback;
    double value = 0;
    if (!ParseDouble(text, value)) Refuse(texts::E57BadAttribute(element, name));
    return value;
  }

  void StartPoints(const char** attributes) {
    E57Scan& scan = Scans.back();
    // Both attributes are required. The first letter tells them apart below: 'r' goes to
    // RecordCount, the other to FileOffset.
    for (const char* name : {"recordCount", "fileOffset"}) {
      const char* text = Attribute(attributes, name);
      std::uint64_t value = 0;
      if (text == nullptr || !ParseUnsigned(text, value)) Refuse(texts::E57BadAttribute("points", name));
      (name[0] == 'r' ? scan.RecordCount : scan.FileOffset) = value;
    }
    // Clears what the previous points element left, so that its codecs are not applied to this
    // one.
    prototype_seen_ = false;
    prototype_path_.clear();
    codecs_.clear();
    scan.Fields.clear();
  }

  void StartPoseValue(Context context, bool standard, std::string_view name,
                      std::string_view type, const char** attributes, Frame& frame) {
    // An unknown child returns with the frame still kSkip and is ignored, even if its type is odd.
    if (!standard || name.size() != 1) return;
    E57Pose& pose = Scans.back().Pose;
    const std::string_view names = context == Context::kRotation ? "wxyz" : "xyz";
    // The position in the string is the array index: "y" is 2 in "wxyz" and goes to Rotation[2],
    // but 1 in "xyz" and goes to Translation[1].
    const std::size_t index = names.find(name[0]);
    if (index == std::string_view::npos) return;
    frame.context = Context::kValue;
    // Points into the last element of Scans. It stays valid because a value may hold no elements,
    // so no scan can be added before it closes.
    frame.target = context == Context::kRotation ? &pose.Rotation[index] : &pose.Translation[index];
    if (type == "Float") {
      frame.type = E57FieldType::kFloat;
    } else if (type == "Integer") {
      frame.type = E57FieldType::kInteger;
    } else if (type == "ScaledInteger") {
      frame.type = E57FieldType::kScaledInteger;
      frame.scale = DoubleAttribute(name, attributes, "scale", 1);
      frame.offset = DoubleAttribute(name, attributes, "offset", 0);
    } else {
      Refuse(texts::E57WrongType(name, type));
    }
  }

  bool ParseValue(const Frame& frame, double& value) const {
    if (frame.type == E57FieldType::kFloat) return ParseDouble(text_, value);
    std::int64_t raw = 0;
    if (!ParseInteger(text_, raw)) return false;
    // For a plain Integer the frame's defaults, scale 1 and offset 0, leave the value as it is.
    // Finite factors can still overflow, hence the test.
    value = static_cast<double>(raw) * frame.scale + frame.offset;
    return std::isfinite(value);
  }

  void StartPrototypeChild(bool standard, std::string_view name, std::string_view type,
                           const char** attributes, Frame& frame) {
    std::string path;
    // Builds the path that codec inputs use: a field b inside a Structure a becomes "a/b".
    for (const std::string& part : prototype_path_) path.append(part).push_back('/');
    path.append(name);
    if (type == "Structure" || type == "Vector") {
      prototype_path_.push_back(std::string(name));
      frame.context = Context::kPrototype;
      return;
    }
    E57Field field;
    field.Path = std::move(path);
    // Only a standard field directly in the prototype can be a coordinate; a nested or extension
    // field called cartesianX is carried along as kOther.
    if (standard && prototype_path_.empty()) field.Role = RoleOf(name);
    if (type == "Integer" || type == "ScaledInteger") {
      field.Type = type == "Integer" ? E57FieldType::kInteger : E57FieldType::kScaledInteger;
      field.Minimum = IntegerAttribute(name, attributes, "minimum", field.Minimum);
      field.Maximum = IntegerAttribute(name, attributes, "maximum", field.Maximum);
      // The unsigned span below is only meaningful when the limits are in order. Equal limits are
      // allowed and make a constant field.
      if (field.Minimum > field.Maximum) Refuse(texts::E57BadAttribute(name, "maximum"));
      const std::uint64_t span =
          static_cast<std::uint64_t>(field.Maximum) - static_cast<std::uint64_t>(field.Minimum);
      // The width is that of the largest stored value, maximum minus minimum. Limits 0 to 1023
      // give 10 bits, -5 to 10 give span 15 and 4 bits, equal limits give 0, and the full 64-bit
      // range gives 64.
      field.Bits = static_cast<unsigned>(std::bit_width(span));
      if (field.Type == E57FieldType::kScaledInteger) {
        field.Scale = DoubleAttribute(name, attributes, "scale", 1);
        field.Offset = DoubleAttribute(name, attributes, "offset", 0);
        // E57ScaledAxis requires a scale other than 0.
        if (field.Scale == 0) Refuse(texts::E57BadAttribute(name, "scale"));
      }
    } else if (type == "Float") {
      const char* precision = Attribute(attributes, "precision");
      if (precision != nullptr && std::strcmp(precision, "single") != 0 &&
          std::strcmp(precision, "double") != 0) {
        Refuse(texts::E57BadAttribute(name, "precision"));
      }
      // A Float without a precision attribute is a double.
      field.Single = precision != nullptr && std::strcmp(precision, "single") == 0;
      field.Bits = field.Single ? 32 : 64;
    } else if (type == "String") {
      field.Type = E57FieldType::kString;
      field.Bits = 0;
      // Coordinates are numbers.
      if (field.Role != E57Role::kOther) Refuse(texts::E57WrongType(name, type));
    } else {
      Refuse(texts::E57WrongType(name, type));
    }
    E57Scan& scan = Scans.back();
    // Two limits apply: one on this scan's fields and one on the fields of all scans together,
    // whose count is not reset between scans.
    if (scan.Fields.size() >= kMaxFieldsPerScan || fields_in_all_ >= kMaxE57FieldsInAll) {
      Refuse(texts::kE57TooManyFields);
    }
    ++fields_in_all_;
    scan.Fields.push_back(std::move(field));
    frame.context = Context::kField;
  }

  // Puts the fields in bytestream order and finds the coordinates.
  void EndPoints() {
    E57Scan& scan = Scans.back();
    if (!codecs_.empty()) {
      // The codecs' inputs give the order of the bytestreams, so an index into Fields becomes a
      // stream number. With fields x, y, z and t and the inputs z and x, the order becomes z, x,
      // y, t: fields no codec names follow in prototype order. Without codecs the prototype order
      // stands.
      std::vector<E57Field> ordered;
      std::vector<bool> taken(scan.Fields.size(), false);
      for (const Codec& codec : codecs_) {
        for (const std::string& input : codec.inputs) {
          std::size_t i = 0;
          while (i < scan.Fields.size() && (taken[i] || scan.Fields[i].Path != input)) ++i;
          // Reached for a path that names no field and for one listed more often than it has
          // fields, since a taken field cannot match again.
          if (i == scan.Fields.size()) Refuse(texts::E57BadValue("inputs", input));
          taken[i] = true;
          ordered.push_back(scan.Fields[i]);
        }
      }
      for (std::size_t i = 0; i < scan.Fields.size(); ++i) {
        if (!taken[i]) ordered.push_back(std::move(scan.Fields[i]));
      }
      scan.Fields = std::move(ordered);
    }
    // One slot for each E57Role, indexed by its value; a new role needs a larger array. This has
    // to run after the reordering, as the indexes refer to the final order.
    int found[9];
    std::fill(std::begin(found), std::end(found), -1);
    for (std::size_t i = 0; i < scan.Fields.size(); ++i) {
      int& slot = found[static_cast<int>(scan.Fields[i].Role)];
      // The first field of a role wins; repeats stay in Fields but are not used as coordinates.
      if (slot < 0) slot = static_cast<int>(i);
    }
    auto role = [&](E57Role r) { return found[static_cast<int>(r)]; };
    // A complete Cartesian triple is preferred when a scan has both. An incomplete one, such as x
    // and y without z, is passed over for the spherical triple. The invalid state comes from the
    // same system as the coordinates and is -1 if absent.
    if (role(E57Role::kCartesianX) >= 0 && role(E57Role::kCartesianY) >= 0 &&
        role(E57Role::kCartesianZ) >= 0) {
      scan.Coordinate[0] = role(E57Role::kCartesianX);
      scan.Coordinate[1] = role(E57Role::kCartesianY);
      scan.Coordinate[2] = role(E57Role::kCartesianZ);
      scan.InvalidState = role(E57Role::kCartesianInvalidState);
    } else if (role(E57Role::kRange) >= 0 && role(E57Role::kAzimuth) >= 0 &&
               role(E57Role::kElevation) >= 0) {
      scan.Spherical = true;
      scan.Coordinate[0] = role(E57Role::kRange);
      scan.Coordinate[1] = role(E57Role::kAzimuth);
      scan.Coordinate[2] = role(E57Role::kElevation);
      scan.InvalidState = role(E57Role::kSphericalInvalidState);
    } else if (scan.RecordCount > 0) {
      // A scan without records may lack coordinates; its indexes then stay -1, so it must not be
      // given to E57ScanPoints. The number in the message counts from 1.
      Refuse(texts::E57ScanError(Scans.size(), texts::kE57NoCoordinates));
    }
  }

  std::vector<Frame> frames_;
  std::string text_;  // of the kValue or kCodecInput being read
  bool prototype_seen_ = false;
  std::vector<std::string> prototype_path_;  // of the nested Structure or Vector being read
  std::vector<Codec> codecs_;
  std::size_t fields_in_all_ = 0;
};

}  // namespace

std::vector<E57Scan> ReadE57Scans(E57Pages& pages, const E57FileHeader& header,
                                  std::size_t piece) {
  ScanBuilder builder;
  ParseE57Xml(pages, header.XmlLogicalOffset, header.XmlLength, builder, piece);
  // The move is written out because a member of a local object is not moved by a plain return.
  return std::move(builder.Scans);
}

}  // namespace pelmora
