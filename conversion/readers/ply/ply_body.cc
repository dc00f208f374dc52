/*
 * Keeps the body's reading stage between calls, leaving the records themselves to the subclass's
 * SkipElement and ReadVertices.
 */
#include "conversion/readers/ply/ply_body.h"

#include <algorithm>

namespace pelmora {

bool PlyBody::NextBlock(VertexBlock& block, std::size_t max_vertices) {
  block.Reset(Contents());
  if (!started_) {
    for (std::size_t e = 0; e < format_.Vertex; ++e) SkipElement(format_.Elements[e]);
    started_ = true;
  }
  const PlyElement& vertex = format_.Elements[format_.Vertex];
  // A run of vertices all left out reads on.
  while (block.Empty() && vertex_read_ < vertex.Count) {
    // A limit of 0 is raised to 1, without which this loop would never end.
    ReadVertices(block, std::min<std::uint64_t>(std::max<std::size_t>(max_vertices, 1),
                                                vertex.Count - vertex_read_));
  }
  if (!block.Empty()) return true;
  // A further call after the end must not read past these elements twice.
  if (!finished_) {
    for (std::size_t e = format_.Vertex + 1; e < format_.Elements.size(); ++e) {
      SkipElement(format_.Elements[e]);
    }
    finished_ = true;
  }
  return false;
}

}  // namespace pelmora
