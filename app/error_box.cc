#include "app/error_box.h"

#include <QApplication>
#include <QWidget>

#include "app/application_title.h"
#include "app/user_dialogs.h"

namespace pelmora {

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

void ShowException(QWidget* owner, const QString& message) {
  // A button held down when the failure struck must not keep the mouse.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (owner == nullptr) owner = QApplication::activeWindow();
  Dialogs().ShowError(owner, ApplicationTitle(), ErrorBoxText(message));
}

}  // namespace pelmora
