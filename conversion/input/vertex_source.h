// The vertices of a file whose format a reader knows (any PLY file; text tables and LAS files
// to come), handed to the run a block at a time. The run treats them as the window treats the
// seven-line ASCII text of the same vertices: its header accepted, one line "X Y Z" per vertex.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/input/vertex_block.h"

namespace pelmora {

// What a reader can tell of each vertex beside its coordinates (see PointAttributes).
struct AttributeKinds {
  bool Class = false;
  bool Return = false;
  bool Colour = false;
  // The minor version of the LAS file whose class table names its classes.
  unsigned LasMinor = 4;
};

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

  // What the reader can tell of its vertices; nothing, unless it says otherwise.
  virtual AttributeKinds Attributes() const { return {}; }
  // From the next block on, fills VertexBlock::Attributes with what Attributes() says, one per
  // vertex handed out. A reader that tells nothing ignores it.
  virtual void KeepAttributes() {}
};

}  // namespace pelmora
