/*
 * Turns a LAS class value and the file's minor version into a layer name and a colour, both from
 * one constant table. LasClassLayer and LasClassColour each go through LasClassName, so the
 * difference between the older and newer class tables is settled there alone. LasClassLayer
 * doesn't call IsValidR12LayerName; its results fit because of the names in the table.
 */
#include "conversion/shaping/class_layers.h"

namespace pelmora::shaping {
namespace {

// A row's position in kClasses is its class value, so rows can't be reordered or dropped.
struct ClassEntry {
  std::string_view name;
  int colour;  // ACI
};

// ASPRS LAS 1.4 R15, table 17 "ASPRS Standard Point Classes (Point Data Record Formats 6-10)".
constexpr ClassEntry kClasses[] = {
    {"CREATED_NEVER_CLASSIFIED", 8},   // 0
    {"UNCLASSIFIED", 9},               // 1
    {"GROUND", 34},                    // 2: brown
    {"LOW_VEGETATION", 82},            // 3
    {"MEDIUM_VEGETATION", 92},         // 4
    {"HIGH_VEGETATION", 96},           // 5
    {"BUILDING", 1},                   // 6
    {"LOW_POINT_NOISE", 6},            // 7
    {"RESERVED", 7},                   // 8
    {"WATER", 5},                      // 9
    {"RAIL", 42},                      // 10
    {"ROAD_SURFACE", 252},             // 11
    {"RESERVED", 7},                   // 12
    {"WIRE_GUARD_SHIELD", 40},         // 13
    {"WIRE_CONDUCTOR_PHASE", 30},      // 14
    {"TRANSMISSION_TOWER", 20},        // 15
    {"WIRE_STRUCTURE_CONNECTOR", 50},  // 16
    {"BRIDGE_DECK", 140},              // 17
    {"HIGH_NOISE", 6},                 // 18
};
// Must equal the number of rows in kClasses, since it bounds the indexing.
constexpr int kStandardClasses = 19;
constexpr int kFirstUserClass = 64;

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' ||
         c == '-' || c == '_';
}

}  // namespace

bool IsValidR12LayerName(std::string_view name) {
  // The loop below would accept an empty name.
  if (name.empty() || name.size() > kMaxR12LayerName) return false;
  for (const char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

std::string_view LasClassName(std::uint8_t class_value, unsigned las_minor) {
  if (las_minor < 4) {
    // LAS 1.1-1.3, table "ASPRS Standard LIDAR Point Classes": 0-12 defined, then reserved.
    if (class_value == 8) return "MODEL_KEY_POINT";
    if (class_value == 12) return "OVERLAP_POINTS";
    if (class_value >= 13 && class_value < kFirstUserClass) return "RESERVED";
  }
  // Older files get here too, for classes both tables share and for 64 and above.
  if (class_value < kStandardClasses) return kClasses[class_value].name;
  return class_value < kFirstUserClass ? "RESERVED" : "USER_DEFINABLE";
}

std::string LasClassLayer(std::uint8_t class_value, unsigned las_minor) {
  // Class 16 gives '0', '1', '6'. There is no terminating null, hence the explicit length 3 below.
  const char digits[] = {static_cast<char>('0' + class_value / 100),
                         static_cast<char>('0' + class_value / 10 % 10),
                         static_cast<char>('0' + class_value % 10)};
  // The prefix takes 7 characters, leaving 24 for the name within kMaxR12LayerName.
  return "LAS" + std::string(digits, 3) + "_" + std::string(LasClassName(class_value, las_minor));
}

int LasClassColour(std::uint8_t class_value, unsigned las_minor) {
  // Also keeps the index below within kClasses.
  if (class_value >= kStandardClasses) return 7;
  // The older table's own classes and its reserved ones.
  if (LasClassName(class_value, las_minor) != kClasses[class_value].name) return 7;
  return kClasses[class_value].colour;
}

}  // namespace pelmora::shaping
