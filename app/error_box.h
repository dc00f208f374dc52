// The application's catch-all: a failure that escapes an event handler ends that handler and
// is shown in the error box, with the application title and an error icon; the program goes on.
#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "conversion/messages/errors.h"

class QWidget;

namespace pelmora {

// The error box's text: DisplayedMessage of `message`.
QString ErrorBoxText(const QString& message);

// Shows `message` in the error box, owned by `owner` (else the active window).
void ShowException(QWidget* owner, const QString& message);

// Runs `handler()`; an exception that escapes it is shown in the error box.
template <class Handler>
void RunGuarded(QWidget* owner, Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const Exception& error) {
    const std::u16string& message = error.Message();
    ShowException(owner, QString::fromUtf16(message.data(), qsizetype(message.size())));
  } catch (const std::exception& error) {
    ShowException(owner, QString::fromUtf8(error.what()));
  }
}

}  // namespace pelmora
