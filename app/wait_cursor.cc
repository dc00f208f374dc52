#include "app/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace pelmora {

WaitCursor::WaitCursor(QWidget* window) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (window != nullptr) window->window()->repaint();
  // The event loop does not run during the work: hand the cursor and the picture to the
  // window system now.
  QGuiApplication::sync();
}

WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace pelmora
