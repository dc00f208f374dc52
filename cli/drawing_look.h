// How pelmora-cli's drawings look beyond today's: points a CAD user can see ($PDMODE, $PDSIZE),
// the drawing's extents in the header ($EXTMIN, $EXTMAX), points on layers by their LAS class,
// return number or input file, and each point in the ACI colour nearest its RGB. Without these
// options every drawing keeps its bytes.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "conversion/dxf/dxf_style.h"
#include "conversion/input/vertex_source.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/drawing_survey.h"

namespace pelmora::cli {

struct DrawingLook {
  std::optional<int> PointMode;          // $PDMODE
  std::optional<std::string> PointSize;  // $PDSIZE, as the drawing writes it
  bool Extents = false;                  // $EXTMIN and $EXTMAX
  enum class Layers { kNone, kClass, kReturn, kFile };
  Layers LayersBy = Layers::kNone;
  bool Colours = false;  // a POINT's colour the ACI index nearest its RGB

  // Whether any option asks for more than today's drawing.
  bool Differs() const {
    return PointMode || PointSize || Extents || LayersBy != Layers::kNone || Colours;
  }
  // Whether the input is read a first time for the header (extents, the layers of the classes or
  // return numbers it holds).
  bool NeedsSurvey() const {
    return Extents || LayersBy == Layers::kClass || LayersBy == Layers::kReturn;
  }
  // Whether the reader must hand each vertex's attributes to the run.
  bool NeedsAttributes() const {
    return Colours || LayersBy == Layers::kClass || LayersBy == Layers::kReturn;
  }
};

// The texts the options are read into, before they are checked.
struct DrawingLookTexts {
  std::string PointMode;
  std::string PointSize;
  bool Extents = false;
  std::string Layers;
  bool Colours = false;
};

// Adds the options to `app`, read into `texts`.
void AddDrawingLookOptions(CLI::App& app, DrawingLookTexts& texts);

// Checks the texts against the inputs and their reading and fills `look`; returns the usage
// error, naming the option, or "" when there is none. A regular input read by its content is
// opened to see whether it has what an option needs (LAS classes, colours).
std::string ReadDrawingLook(const DrawingLookTexts& texts, const std::vector<std::string>& inputs,
                            Reading reading, DrawingLook& look);

// Why `look` cannot be drawn from vertices that tell `kinds`, or "" (for an input that could not
// be looked at before: standard input, a pipe).
std::string AttributesProblem(const DrawingLook& look, const AttributeKinds& kinds);

// The valid R12 layer name of an input's points: its file name without folder and extension, in
// capitals, with every character that a layer name may not hold made "_", at most 31 long;
// "STDIN" for standard input, "POINTS" for a name with nothing left.
std::string InputLayerName(const std::string& input);

// Sets `style` as `look` asks for the input `input`, the `index`-th of the batch, whose vertices
// tell `kinds`; `survey` is the first reading's, when look.NeedsSurvey().
void ApplyDrawingLook(const DrawingLook& look, const std::string& input, std::size_t index,
                      const AttributeKinds& kinds, const DrawingSurvey* survey, DxfStyle& style);

}  // namespace pelmora::cli
