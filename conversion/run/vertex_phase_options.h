// How the vertex phase reads the body: the flips, the workers and the DXF's code page.
#pragma once

namespace pelmora {

struct VertexPhaseOptions {
  bool FlipY = true;
  bool FlipZ = true;
  unsigned Threads = 1;  // more than 1: blocks of lines are read on that many workers
  int CodePage = 1252;
};

}  // namespace pelmora
