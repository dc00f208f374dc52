// The vertices of a file whose format a reader knows (any PLY file; text tables and LAS files
// to come), handed to the run a block at a time. The run treats them as the window treats the
// seven-line ASCII text of the same vertices: its header accepted, one line "X Y Z" per vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "conversion/input/vertex_block.h"

namespace pelmora {

// Makes the vertices of the blocks a source handed out still to be made (Pending()), on
// the run's workers, and counts in file order the vertices they left out.
class PendingVertexMaker {
 public:
  virtual ~PendingVertexMaker() = default;
  // Replaces a pending block's contents with its vertices, adding to `left_out` the vertices
  // left out. Throws the reader's error at the first line that breaks the format, `block` then
  // holding the vertices before it. May run on several threads at once, each with its block.
  virtual void Make(VertexBlock& block, std::uint64_t& left_out) const = 0;
  // Counts the vertices left out of a block that was made and taken into the drawing; called
  // on the run's own thread, in file order.
  virtual void CountLeftOut(std::uint64_t left_out) = 0;
};

// The worker threads of a run that reads its blocks on them, lent to its reader meanwhile.
class WorkerTasks {
 public:
  virtual ~WorkerTasks() = default;
  virtual unsigned Workers() const = 0;
  // Runs `task` on one of the workers, after the tasks posted before it; the run's own blocks,
  // which it waits for in turn, go first. A task neither throws nor waits for the run.
  virtual void Post(std::function<void()> task) = 0;
};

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
  // For a run on workers, before the first NextBlock: lets NextBlock hand out blocks whose
  // vertices the returned maker makes later, on the workers, so that the reading thread does
  // little more than cut the file; LeftOut() then counts only what CountLeftOut was given of
  // them. nullptr, the default, for a source that makes every block itself.
  virtual PendingVertexMaker* MakeBlocksLater() { return nullptr; }

  // Lends the reader the run's workers before the run's first NextBlock, and takes them back
  // (nullptr) before the run ends, so that a reader with work of its own (decompressing) can
  // have it done on the cores the run was given rather than on threads beyond them. Once the
  // workers are taken back, nothing posted is still to run or running.
  virtual void UseWorkers(WorkerTasks* /*tasks*/) {}

  // What the reader can tell of its vertices; nothing, unless it says otherwise.
  virtual AttributeKinds Attributes() const { return {}; }
  // From the next block on, fills VertexBlock::Attributes with what Attributes() says, one per
  // vertex handed out. A reader that tells nothing ignores it.
  virtual void KeepAttributes() {}
};

}  // namespace pelmora
