// The vertices of a file whose format a reader knows (any PLY file; text tables and LAS files
// to come), handed to the run a block at a time. The run treats them as the window treats the
// seven-line ASCII text of the same vertices: its header accepted, one line "X Y Z" per vertex.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/input/vertex_block.h"

namespace pelmora {

class VertexSource {
 public:
  virtual ~VertexSource() = default;

  // Replaces the contents of `block` with the next vertices, about `max_vertices` of them (at
  // least one while any is left). Returns false, the block empty, once every vertex has been
  // handed out and the rest of the file checked. Throws the reader's error where the file
  // breaks its format (or EFOpenError where reading fails); `block` then holds the vertices
  // before the fault, which the run reads first, so that an earlier fault of its own wins.
  virtual bool NextBlock(VertexBlock& block, std::size_t max_vertices) = 0;

  // Vertices left out so far for a coordinate that is not a number (NaN, infinity).
  virtual std::uint64_t LeftOut() const = 0;
};

}  // namespace pelmora
