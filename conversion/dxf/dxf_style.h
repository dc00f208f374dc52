// How a drawing's entities look: the layer and colour of the points and of each part of the
// reference frame, and the header's variables. A style is made once per run, and with it the
// bytes every record repeats, so that a POINT is one copy and a later layer, colour or header
// variable is a change here alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The parts of the reference frame, each with its own attributes.
enum class FramePart {
  kYAxis,
  kXAxis,
  kGrid,
  kCentre,  // the circle of one pitch and the pole
};

class DxfStyle {
 public:
  // Today's drawing: every entity on layer "0"; points in the layer's colour; the Y axis in
  // colour 3, the X axis in 4, the grid, the circle and the pole in 5; new entities in the
  // layer's line type and colour.
  DxfStyle();

  // A header variable: "$NAME", then the group of its value.
  struct HeaderVariable {
    std::string Name;
    int Code;
    std::string Value;
  };
  const std::vector<HeaderVariable>& HeaderVariables() const { return header_variables_; }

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
};

}  // namespace pelmora
