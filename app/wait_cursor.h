// Feedback while the window works: loading and converting run on the event loop's thread, so
// the window cannot answer meanwhile, and the wait cursor says so.
#pragma once

class QWidget;

namespace pelmora {

// Shows the wait cursor over the whole application while it lives and gives back the cursor
// that was shown before, on every way out. Lives only around the work itself: a box or dialog
// that waits for the user is no work under way.
class WaitCursor {
 public:
  // Repaints `window` at once first, so that during the work it shows itself rather than what
  // a dialog that just closed left on the screen.
  explicit WaitCursor(QWidget* window);
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace pelmora
