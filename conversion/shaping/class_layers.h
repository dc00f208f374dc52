// Layers by LAS classification: a valid DXF R12 layer name for every class value, from the
// ASPRS table of the LAS version the file follows, and a colour for each standard class.
//
// A valid R12 layer name: 1 to 31 characters, each an ASCII letter, a digit, "$", "-" or "_";
// R12 programs show letters in capitals, so the names here are in capitals already. A class
// layer is "LAS" + the class in three digits + "_" + its name, so that the layers sort by class:
// "LAS002_GROUND", "LAS016_WIRE_STRUCTURE_CONNECTOR" (31 characters, the longest).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::shaping {

inline constexpr std::size_t kMaxR12LayerName = 31;

// Whether `name` is a valid R12 layer name as stated above.
bool IsValidR12LayerName(std::string_view name);

// The class names of ASPRS LAS 1.4 (R15, table 17): 0-18 the standard classes, 19-63
// "RESERVED", 64-255 "USER_DEFINABLE". Files of LAS 1.0-1.3 (`las_minor` below 4) use the
// older table: 8 is "MODEL_KEY_POINT", 12 "OVERLAP_POINTS", 13-63 "RESERVED".
std::string_view LasClassName(std::uint8_t class_value, unsigned las_minor);

// The layer of a class: "LAS" + three digits + "_" + LasClassName.
std::string LasClassLayer(std::uint8_t class_value, unsigned las_minor);

// The ACI colour of a class's layer: a colour that suggests the class for the standard ones
// (greens for vegetation, browns for ground, red for buildings, ...), 7 for every other.
int LasClassColour(std::uint8_t class_value, unsigned las_minor);

}  // namespace pelmora::shaping
