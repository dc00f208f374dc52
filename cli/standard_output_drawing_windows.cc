#include "cli/standard_output_drawing.h"

#include <io.h>

namespace pelmora::cli {

int TakeStandardOutputForDrawing() {
  const int drawing = ::_dup(1);
  // Without a standard error to point at, standard output is closed rather than left to the
  // drawing: a result line must never go into it.
  if (::_dup2(2, 1) < 0) ::_close(1);
  return drawing;
}

}  // namespace pelmora::cli
