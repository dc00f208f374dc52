#include "conversion/dxf/dxf_style.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pelmora {
namespace {

// A group's two lines: its code right-aligned in three characters, then its ASCII value.
std::string GroupBytes(int code, std::string_view value) {
  char line[8];
  std::snprintf(line, sizeof line, "%3d\r\n", code);
  return std::string(line).append(value).append("\r\n");
}

// The attributes of an entity on `layer`, in `colour` unless empty (the layer's).
std::string Attributes(std::string_view layer, std::string_view colour) {
  std::string bytes = GroupBytes(8, layer);
  if (!colour.empty()) bytes += GroupBytes(62, colour);
  return bytes;
}

}  // namespace

DxfStyle::DxfStyle() {
  const std::string_view layer = "0";
  header_variables_ = {
      {"$ACADVER", 1, "AC1009"}, {"$CELTYPE", 6, "BYLAYER"}, {"$CECOLOR", 62, "256"}};
  point_head_ = GroupBytes(0, "POINT") + Attributes(layer, "") + GroupBytes(10, "");
  point_head_.resize(point_head_.size() - 2);  // the text of X follows the code's line
  frame_attributes_[static_cast<std::size_t>(FramePart::kYAxis)] = Attributes(layer, "3");
  frame_attributes_[static_cast<std::size_t>(FramePart::kXAxis)] = Attributes(layer, "4");
  frame_attributes_[static_cast<std::size_t>(FramePart::kGrid)] = Attributes(layer, "5");
  frame_attributes_[static_cast<std::size_t>(FramePart::kCentre)] = Attributes(layer, "5");
  if (point_head_.size() > kMaxPointHead) throw std::length_error("POINT head too long");
  std::memcpy(point_head_room_, point_head_.data(), point_head_.size());
}

}  // namespace pelmora
