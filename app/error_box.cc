#include "app/error_box.h"

#include <QApplication>
#include <QWidget>

#include "app/application_title.h"
#include "app/user_dialogs.h"

namespace pelmora {

QString ErrorBoxText(const QString& message) {
  const std::u16string shown = DisplayedMessage(std::u16string(
      reinterpret_cast<const char16_t*>(message.utf16()), std::size_t(message.size())));
  return QString::fromUtf16(shown.data(), qsizetype(shown.size()));
}

void ShowException(QWidget* owner, const QString& message) {
  // A button held down when the failure struck must not keep the mouse.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (owner == nullptr) owner = QApplication::activeWindow();
  Dialogs().ShowError(owner, ApplicationTitle(), ErrorBoxText(message));
}

}  // namespace pelmora
