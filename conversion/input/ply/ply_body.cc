/*
 * Walks the body once, in header order, leaving how a record is read or skipped to the derived
 * class.
 */
#include "conversion/input/ply/ply_body.h"

namespace pelmora {

bool PlyBody::NextVertex(std::string_view (&xyz)[3]) {
  if (!started_) {
    for (std::size_t e = 0; e < format_.Vertex; ++e) SkipElement(format_.Elements[e]);
    started_ = true;
  }
  const PlyElement& vertex = format_.Elements[format_.Vertex];
  while (vertex_read_ < vertex.Count) {
    const bool finite = ReadVertex(xyz);
    // Raised only after ReadVertex, which takes it as the record's number, and for left-out
    // vertices too.
    ++vertex_read_;
    if (finite) return true;
    ++left_out_;
  }
  if (!finished_) {
    for (std::size_t e = format_.Vertex + 1; e < format_.Elements.size(); ++e) {
      SkipElement(format_.Elements[e]);
    }
    finished_ = true;
  }
  return false;
}

}  // namespace pelmora
