#include "cli/standard_output_drawing.h"

#include <fcntl.h>
#include <unistd.h>

namespace pelmora::cli {

int TakeStandardOutputForDrawing() {
  const int drawing = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  // Without a standard error to point at, standard output is closed rather than left to the
  // drawing: a result line must never go into it.
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) ::close(STDOUT_FILENO);
  return drawing;
}

}  // namespace pelmora::cli
