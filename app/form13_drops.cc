// Files dropped on the window or its text box open as "Open PLY" would open them.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <optional>

#include "app/error_box.h"
#include "app/form13.h"
#include "app/memo_edit.h"

namespace pelmora {
namespace {

// The first local file among dropped URLs.
std::optional<QString> DroppedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return std::nullopt;
}

}  // namespace

// A dropped file is only read: the drop is taken as a copy, never a move that would have the
// source delete it. Nothing is taken while a load or a run is under way.
static bool TakeAsCopy(QDropEvent* event, bool working) {
  if (working || !DroppedFile(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
    return false;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

void TForm13::dragEnterEvent(QDragEnterEvent* event) { TakeAsCopy(event, Working()); }

void TForm13::dropEvent(QDropEvent* event) {
  if (!TakeAsCopy(event, Working())) return;
  if (const std::optional<QString> file = DroppedFile(event->mimeData())) {
    // Opened once the drag has ended, so that an error box does not hold up the drag source.
    QMetaObject::invokeMethod(
        this, [this, path = *file] { RunGuarded(this, [&] { OpenFile(path); }); },
        Qt::QueuedConnection);
  }
}

// A file dropped on the text box opens like one dropped on the window; text dropped there is
// still the box's own business.
bool TForm13::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFile(drag->mimeData())) {
          if (!TakeAsCopy(drag, Working())) drag->ignore();
          return true;
        }
        break;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedFile(drop->mimeData())) {
          dropEvent(drop);
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pelmora
