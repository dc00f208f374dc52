// How a drawing's entities look: the layer and colour of the points and of each part of the
// reference frame, and the header's variables. A style is made once per run, and with it the
// bytes every record repeats, so that a POINT is one copy and a later layer, colour or header
// variable is a change here alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora {

// The parts of the reference frame, each with its own attributes.
enum class FramePart {
  kYAxis,
  kXAxis,
  kGrid,
  kCentre,  // the circle of one pitch and the pole
};

// What puts each POINT on a layer of its own, beside the one layer of them all.
enum class PointLayerKey : std::uint8_t {
  kNone,
  kClass,   // a LAS point's classification
  kReturn,  // a LAS point's return number
};

class DxfStyle {
 public:
  // Today's drawing: every entity on layer "0"; points in the layer's colour; the Y axis in
  // colour 3, the X axis in 4, the grid, the circle and the pole in 5; new entities in the
  // layer's line type and colour.
  DxfStyle();

  // A header variable: "$NAME", then the groups of its value (three for a point).
  struct Group {
    int Code;
    std::string Value;
  };
  struct HeaderVariable {
    std::string Name;
    std::vector<Group> Groups;
  };
  const std::vector<HeaderVariable>& HeaderVariables() const { return header_variables_; }
  // Adds a variable after those there are.
  void AddHeaderVariable(HeaderVariable variable);

  // A layer of the drawing's LAYER table, with its ACI colour (1 to 255) and line type
  // CONTINUOUS. Without any, the drawing has no LAYER table, as today's has none.
  struct Layer {
    std::string Name;  // a valid R12 layer name
    int Colour;
  };
  const std::vector<Layer>& Layers() const { return layers_; }
  void AddLayer(Layer layer) { layers_.push_back(std::move(layer)); }

  // Puts every POINT on `layer` (an ASCII layer name of at most 31 characters).
  void SetPointLayer(std::string_view layer);

  // Puts each POINT on the layer that `key` of its vertex names: layer_of_value[v] for the value
  // v. Each name is a layer of at most 31 characters; an empty one is the point layer.
  void SetPointLayerByKey(PointLayerKey key, const std::array<std::string, 256>& layer_of_value);
  PointLayerKey LayerKey() const { return layer_key_; }
  // Gives each POINT the ACI colour `nearest` finds for its vertex's colour (group 62).
  using NearestColour = int (*)(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void SetPointColourByRgb(NearestColour nearest) { nearest_colour_ = nearest; }
  NearestColour PointColourByRgb() const { return nearest_colour_; }
  // Whether POINTs differ from one another in layer or colour, so that each is given its own
  // head (AppendPointHead) in place of PointHead.
  bool PointsDiffer() const { return layer_key_ != PointLayerKey::kNone || nearest_colour_; }
  // The head of a POINT, as PointHead is, on the layer of key value `key_value` (when LayerKey()
  // is not kNone) and in ACI colour `colour` (1 to 255; 0 for the layer's).
  void AppendPointHead(std::string& out, std::uint8_t key_value, int colour) const;

  // The bytes of a POINT before the text of its X: its entity line, its attributes and X's code.
  std::string_view PointHead() const { return point_head_; }
  // The attribute groups (layer, colour) of a frame part's entities.
  std::string_view FrameAttributes(FramePart part) const {
    return frame_attributes_[static_cast<std::size_t>(part)];
  }

  // The longest PointHead may be; its room is copied whole, so that copying it takes no count.
  static constexpr std::size_t kMaxPointHead = 64;
  const char* PointHeadRoom() const { return point_head_room_; }

 private:
  std::vector<HeaderVariable> header_variables_;
  std::string point_head_;
  char point_head_room_[kMaxPointHead] = {};
  std::string frame_attributes_[4];
  std::vector<Layer> layers_;
  PointLayerKey layer_key_ = PointLayerKey::kNone;
  // The groups "  8", layer name, of each key value; of every point when there is no key.
  std::array<std::string, 256> layer_groups_;
  std::string point_layer_group_;
  NearestColour nearest_colour_ = nullptr;
};

}  // namespace pelmora
