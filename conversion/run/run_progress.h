// How far a run has come, told to whoever started it while it works, and the error with which
// that caller may stop it: a window shows progress and a Cancel button, and the run, told to
// stop, ends as on any other error, leaving no file behind and any old one as it was.
#pragma once

#include <cstdint>
#include <functional>

#include "conversion/messages/errors.h"

namespace pelmora {

// Thrown by a caller's observer (or its source of lines) to stop the work it observes.
class ECancelled : public Exception {
 public:
  ECancelled();
};

struct RunProgress {
  std::uint64_t BytesWritten = 0;       // of the drawing, handed to the file so far
  std::uint64_t FrameRecords = 0;       // records the reference frame adds; 0 until it is sized
  std::uint64_t FrameRecordsAdded = 0;  // of those, added so far
};

// Called on the run's own thread: once per block of the drawing handed to the file, once when
// the frame has been sized, and once more just before the drawing replaces its target. It may
// throw (ECancelled): the run then ends with that error, no file written or changed and no
// temporary left.
using RunObserver = std::function<void(const RunProgress&)>;

}  // namespace pelmora
