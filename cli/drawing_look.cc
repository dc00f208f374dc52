/*
 * Turns the texts of the point, extents, layer and colour options into a checked DrawingLook, and
 * that into header variables, layers and point rules of a DxfStyle. ReadDrawingLook needs the
 * texts that AddDrawingLookOptions bound to be parsed already, and ApplyDrawingLook takes the
 * filled look for one input at a time. The checks go from cheap to costly: the values, the inputs'
 * file status, what the reading alone tells, and last what an opened input tells.
 */
#include "cli/drawing_look.h"

#include <array>
#include <cmath>
#include <memory>

#include "conversion/dxf/dxf_writer.h"
#include "conversion/files/file_status.h"
#include "conversion/messages/utf.h"
#include "conversion/numbers/parse_number.h"
#include "conversion/numbers/shortest_float.h"
#include "conversion/readers/input_formats.h"
#include "conversion/shaping/aci_palette.h"
#include "conversion/shaping/class_layers.h"

namespace pelmora::cli {
namespace {

constexpr const char* kStandardInput = "-";

// The six colours of ACI's first row, for layers that have no colour of their own.
int CycledColour(std::size_t n) { return static_cast<int>(n % 6) + 1; }

// Takes three bytes where the wrapped function takes one braced value, so that its address can go
// to SetPointColourByRgb.
int NearestAci(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return shaping::NearestAci({red, green, blue});
}

std::string ShortestText(double value) {
  char text[kShortestTextMax];
  return std::string(text, WriteShortest(text, value));
}

DxfStyle::HeaderVariable PointVariable(const char* name, const double (&xyz)[3]) {
  return {name,
          {{10, ShortestText(xyz[0])}, {20, ShortestText(xyz[1])}, {30, ShortestText(xyz[2])}}};
}

std::string ReturnLayer(unsigned value) {
  char name[16];
  // Two digits at least: 3 gives RETURN_03 and 255 gives RETURN_255, whose ten characters and NUL
  // fit the buffer.
  std::snprintf(name, sizeof name, "RETURN_%02u", value);
  return name;
}

// What a reading tells before any file is opened: nullopt for a reading by content.
std::optional<AttributeKinds> KindsOfReading(Reading reading) {
  // An answer here lets ReadDrawingLook refuse an option without opening an input. A colour that
  // may be there counts as there, and KindsOfInput settles it later for regular files.
  switch (reading) {
    case Reading::kWindow:
    case Reading::kE57:
      return AttributeKinds{};
    case Reading::kTable: {  // a colour by its header line, known once opened
      AttributeKinds kinds;
      kinds.Colour = true;
      return kinds;
    }
    case Reading::kLas:
    case Reading::kLaz: {
      AttributeKinds kinds;
      kinds.Class = kinds.Return = true;
      kinds.Colour = true;  // by the point format, known once opened
      return kinds;
    }
    case Reading::kAnyPly:
    case Reading::kAny:
      return std::nullopt;
  }
  return std::nullopt;
}

// What a regular input tells, opened as the run will open it; nullopt when it cannot be opened
// (the run then says why) or is no file.
std::optional<AttributeKinds> KindsOfInput(const std::string& input, Reading reading) {
  if (input == kStandardInput) return std::nullopt;
  const std::optional<FileStatus> status = StatusOfPath(input);
  // A pipe is left unopened, since reading it here would take bytes that the run needs.
  if (!status || !status->Regular) return std::nullopt;
  try {
    std::unique_ptr<OpenedInput> opened = OpenInput(input, reading, 1252);
    if (VertexSource* vertices = opened->Vertices()) return vertices->Attributes();
    // An input without a vertex source tells no attributes, so an option that needs one is refused
    // for it.
    return AttributeKinds{};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// CLI11 keeps references to the fields of `texts`, which must outlive the parse. Mode, size and
// layers are bound as plain strings, so a bad value passes here and is refused in ReadDrawingLook.
void AddDrawingLookOptions(CLI::App& app, DrawingLookTexts& texts) {
  app.add_option("--point-mode", texts.PointMode,
                 "how CAD shows points ($PDMODE): 0 a dot, 2 a cross, 3 an X, ...; +32 a circle, "
                 "+64 a square around it")
      ->type_name("N");
  app.add_option("--point-size", texts.PointSize,
                 "size of the point marks ($PDSIZE): in drawing units, or negative for a "
                 "percentage of the view, 0 for 5 %")
      ->type_name("SIZE");
  app.add_flag("--extents", texts.Extents,
               "write the drawing's extents ($EXTMIN, $EXTMAX) into its header, for zoom extents "
               "(reads each INPUT twice: regular files only)");
  app.add_option("--layers", texts.Layers,
                 "put the points on layers: class (LAS classification), return (LAS return "
                 "number) or file (the input's name), each with a colour")
      ->type_name("KEY");
  app.add_flag("--colours", texts.Colours,
               "give each point the ACI colour nearest its RGB (PLY red green blue, LAS point "
               "formats 2, 3, 5, 7, 8, 10, table columns r g b)");
}

std::string AttributesProblem(const DrawingLook& look, const AttributeKinds& kinds) {
  if (look.LayersBy == DrawingLook::Layers::kClass && !kinds.Class) {
    return "--layers class: the input has no LAS classification";
  }
  if (look.LayersBy == DrawingLook::Layers::kReturn && !kinds.Return) {
    return "--layers return: the input has no LAS return numbers";
  }
  if (look.Colours && !kinds.Colour) {
    return "--colours: the input has no colour that is read (PLY red, green and blue; LAS point "
           "formats 2, 3, 5, 7, 8 and 10; table columns r, g, b)";
  }
  return "";
}

// Stops at the first problem, so after a non-empty result `look` may be filled only in part.
std::string ReadDrawingLook(const DrawingLookTexts& texts, const std::vector<std::string>& inputs,
                            Reading reading, DrawingLook& look) {
  if (!texts.PointMode.empty()) {
    int mode = -1;
    bool digits = texts.PointMode.size() <= 3;
    // A sign or a blank leaves the mode at -1, and with at most three digits std::stoi can neither
    // overflow nor throw.
    for (const char c : texts.PointMode) digits = digits && c >= '0' && c <= '9';
    if (digits) mode = std::stoi(texts.PointMode);
    // The remainder is the mark and the multiple of 32 its surround: 35 is 32 + 3 and passes, 37
    // leaves 5 and fails, and 128 leaves 0 but exceeds 100, the largest sum (96 + 4).
    if (mode < 0 || mode > 100 || mode % 32 > 4) {
      return "--point-mode " + texts.PointMode +
             ": the modes are 0 to 4, each plus 32 (a circle), 64 (a square) or 96 (both)";
    }
    look.PointMode = mode;
  }
  if (!texts.PointSize.empty()) {
    ScannedNumber number;
    const std::u16string typed = FromUtf8(texts.PointSize);
    const Extended value = ParseNumber(typed, 0, {u'.'});
    // The text must scan as a number and its value be finite and at most 1e300 in magnitude; a
    // negative size passes, being a percentage of the view.
    if (!ScanNumber(typed, u'.', number) || !std::isfinite(value) || std::fabs(value) > 1e300L) {
      return "--point-size " + texts.PointSize + ": not a number (written with \".\")";
    }
    std::string text;
    DxfValue(value).AppendTo(text);
    look.PointSize = text;
  }
  look.Extents = texts.Extents;
  if (!texts.Layers.empty()) {
    if (texts.Layers == "class") {
      look.LayersBy = DrawingLook::Layers::kClass;
    } else if (texts.Layers == "return") {
      look.LayersBy = DrawingLook::Layers::kReturn;
    } else if (texts.Layers == "file") {
      look.LayersBy = DrawingLook::Layers::kFile;
    } else {
      return "--layers " + texts.Layers + ": the keys are class, return and file";
    }
  }
  look.Colours = texts.Colours;

  if (look.NeedsSurvey()) {
    const char* option = look.Extents ? "--extents" : "--layers";
    for (const std::string& input : inputs) {
      const std::optional<FileStatus> status =
          input == kStandardInput ? std::nullopt : StatusOfPath(input);
      // A path with no status, such as a missing file, passes this check; only one known not to be
      // regular is refused.
      if (input == kStandardInput || (status && !status->Regular)) {
        return std::string(option) + " reads each INPUT twice (the header comes before the " +
               "points), which " + (input == kStandardInput ? "standard input" : input) +
               " cannot be: give a regular file";
      }
    }
  }
  if (!look.NeedsAttributes()) return "";
  // Reading::kTable with layers by class is refused here, before any input is opened; with colours
  // it passes, and the opened inputs decide below.
  if (const std::optional<AttributeKinds> kinds = KindsOfReading(reading)) {
    if (std::string problem = AttributesProblem(look, *kinds); !problem.empty()) {
      const InputFormat* format = FormatOf(reading);
      return problem + " (--read " + (format ? std::string(format->name) : "window") + ")";
    }
  }
  for (const std::string& input : inputs) {
    // An input that gives no kinds passes, so an empty result does not prove that each input has
    // the attributes.
    if (const std::optional<AttributeKinds> kinds = KindsOfInput(input, reading)) {
      if (std::string problem = AttributesProblem(look, *kinds); !problem.empty()) {
        return problem + ": " + input;
      }
    }
  }
  return "";
}

std::string InputLayerName(const std::string& input) {
  if (input == kStandardInput) return "STDIN";
  // Both separators count on each platform, and a path that ends in one gives an empty name, which
  // becomes POINTS.
  std::string name = input.substr(
      input.find_last_of("/\\") == std::string::npos ? 0 : input.find_last_of("/\\") + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes, so site.a.ply leaves site.a, later SITE_A; a leading dot starts
  // no extension, and .ply becomes _PLY.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  std::string layer;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // The test is by byte, so a letter of two UTF-8 bytes becomes two underscores.
    const bool kept = letter || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '_';
    if (layer.size() == shaping::kMaxR12LayerName) break;
    layer.push_back(!kept ? '_' : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return layer.empty() ? "POINTS" : layer;
}

void ApplyDrawingLook(const DrawingLook& look, const std::string& input, std::size_t index,
                      const AttributeKinds& kinds, const DrawingSurvey* survey, DxfStyle& style) {
  if (look.Extents && survey != nullptr) {
    style.AddHeaderVariable(PointVariable("$EXTMIN", survey->Min));
    style.AddHeaderVariable(PointVariable("$EXTMAX", survey->Max));
  }
  if (look.PointMode) style.AddHeaderVariable({"$PDMODE", {{70, std::to_string(*look.PointMode)}}});
  if (look.PointSize) style.AddHeaderVariable({"$PDSIZE", {{40, *look.PointSize}}});

  switch (look.LayersBy) {
    case DrawingLook::Layers::kNone:
      break;
    case DrawingLook::Layers::kFile: {
      const std::string layer = InputLayerName(input);
      style.AddLayer({"0", 7});
      // An input such as 0.ply has the layer name 0, which was just added; the test keeps it from
      // being added twice.
      if (layer != "0") style.AddLayer({layer, CycledColour(index)});
      style.SetPointLayer(layer);
      break;
    }
    case DrawingLook::Layers::kClass:
    case DrawingLook::Layers::kReturn: {
      const bool by_class = look.LayersBy == DrawingLook::Layers::kClass;
      std::array<std::string, 256> layer_of_value;
      style.AddLayer({"0", 7});
      // The table gets a name for each byte value, but only the values that the survey saw get a
      // layer; without a survey all 256 do.
      for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        layer_of_value[value] =
            by_class ? shaping::LasClassLayer(byte, kinds.LasMinor) : ReturnLayer(value);
        const bool present = survey == nullptr ||
                             (by_class ? survey->Classes.test(value) : survey->Returns.test(value));
        if (!present) continue;
        // Return 0 takes colour 7, returns 1 to 6 take colours 1 to 6, and return 7 starts again
        // at 1.
        style.AddLayer({layer_of_value[value], by_class
                                                   ? shaping::LasClassColour(byte, kinds.LasMinor)
                                                   : (value == 0 ? 7 : CycledColour(value - 1))});
      }
      style.SetPointLayerByKey(by_class ? PointLayerKey::kClass : PointLayerKey::kReturn,
                               layer_of_value);
      break;
    }
  }
  if (look.Colours) style.SetPointColourByRgb(&NearestAci);
}

}  // namespace pelmora::cli
