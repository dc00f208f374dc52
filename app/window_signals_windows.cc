#include "app/window_signals.h"

namespace pelmora {

// A window closed or a session ending goes through the window's own close, which waits for
// the save or drops its temporary.
void RemoveTemporariesWhenEnded() {}

}  // namespace pelmora
