/*
 * Makes once the byte strings that entity records repeat, so that writing a point is mostly
 * copying. The constructor sets the default look, and the setters rebuild the ready-made bytes
 * they affect. When all points look alike the writer copies one finished head; when they differ,
 * AppendPointHead puts a head together for each from the stored layer groups.
 */
#include "conversion/dxf/dxf_style.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pelmora {
namespace {

// A group's two lines: its code right-aligned in three characters, then its ASCII value.
std::string GroupBytes(int code, std::string_view value) {
  // Holds a code of up to five characters with CR LF and the closing null; code 8 gives two
  // blanks, "8" and the line break.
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

// The POINT's entity line, then its attributes, then X's code line; its text follows.
std::string PointHeadOf(std::string_view attributes) {
  std::string head = GroupBytes(0, "POINT") + std::string(attributes) + GroupBytes(10, "");
  head.resize(head.size() - 2);  // the text of X follows the code's line
  return head;
}

}  // namespace

DxfStyle::DxfStyle() {
  const std::string_view layer = "0";
  header_variables_ = {
      {"$ACADVER", {{1, "AC1009"}}}, {"$CELTYPE", {{6, "BYLAYER"}}}, {"$CECOLOR", {{62, "256"}}}};
  point_layer_group_ = GroupBytes(8, layer);
  point_head_ = PointHeadOf(Attributes(layer, ""));
  frame_attributes_[static_cast<std::size_t>(FramePart::kYAxis)] = Attributes(layer, "3");
  frame_attributes_[static_cast<std::size_t>(FramePart::kXAxis)] = Attributes(layer, "4");
  frame_attributes_[static_cast<std::size_t>(FramePart::kGrid)] = Attributes(layer, "5");
  frame_attributes_[static_cast<std::size_t>(FramePart::kCentre)] = Attributes(layer, "5");
  if (point_head_.size() > kMaxPointHead) throw std::length_error("POINT head too long");
  std::memcpy(point_head_room_, point_head_.data(), point_head_.size());
}

void DxfStyle::AddHeaderVariable(HeaderVariable variable) {
  header_variables_.push_back(std::move(variable));
}

void DxfStyle::SetPointLayer(std::string_view layer) {
  point_layer_group_ = GroupBytes(8, layer);
  point_head_ = PointHeadOf(point_layer_group_);
  // The check must come before the copy, since the room is 64 bytes. Beside the layer name a head
  // takes 24 bytes, so a name of 31 characters gives 55.
  if (point_head_.size() > kMaxPointHead) throw std::length_error("POINT head too long");
  std::memcpy(point_head_room_, point_head_.data(), point_head_.size());
}

void DxfStyle::SetPointLayerByKey(PointLayerKey key,
                                  const std::array<std::string, 256>& layer_of_value) {
  layer_key_ = key;
  for (std::size_t value = 0; value < layer_of_value.size(); ++value) {
    // An empty name takes the point layer as it stands now, so SetPointLayer must be called before
    // this; a later call does not change these groups.
    layer_groups_[value] =
        layer_of_value[value].empty() ? point_layer_group_ : GroupBytes(8, layer_of_value[value]);
  }
}

// The counts 12 and 5 are the lengths of the literals and must change with them. Colour 0 leaves
// group 62 out, so the point takes its layer's colour.
void DxfStyle::AppendPointHead(std::string& out, std::uint8_t key_value, int colour) const {
  out.append("  0\r\nPOINT\r\n", 12);
  out.append(layer_key_ == PointLayerKey::kNone ? point_layer_group_ : layer_groups_[key_value]);
  if (colour > 0) {
    char line[16];
    const int length = std::snprintf(line, sizeof line, " 62\r\n%d\r\n", colour);
    out.append(line, static_cast<std::size_t>(length));
  }
  out.append(" 10\r\n", 5);
}

}  // namespace pelmora
