// Pelmora's entry: answers --help and --version on the terminal; otherwise reads the user's
// language, decimal separator and code page, builds the window, opens the file named on the
// command line if any (`Pelmora FILE`, as a desktop starts it) and runs the event loop until the
// window is closed.
#include <QApplication>
#include <QIcon>
#include <optional>
#include <string>

#include "app/error_box.h"
#include "app/form13.h"
#include "app/qt_translations.h"
#include "app/terminal_answers.h"
#include "app/terminal_output.h"
#include "app/window_signals.h"
#include "conversion/messages/language.h"
#include "conversion/run/conversion_options.h"

namespace {

// The last net under the handlers, which guard themselves: whatever still escapes an event
// is shown in the error box and the loop goes on.
class PelmoraApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    bool handled = false;
    pelmora::RunGuarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window system is asked for.
  if (const std::optional<std::string> answer = pelmora::TerminalAnswer(argc, argv)) {
    return pelmora::PrintOnTerminal(*answer) ? 0 : 1;
  }
  // Before any thread starts: a signal or a lost display must leave no temporary of a save.
  pelmora::RemoveTemporariesWhenEnded();
  // Read once, before the window exists; QApplication sets the C locale from the environment.
  pelmora::texts::SetLanguage(pelmora::texts::LanguageFromEnvironment());
  // The decimal separator and the legacy code page, as the platform gives them.
  const pelmora::ProcessSettings process = pelmora::ProcessSettingsFromEnvironment();

  PelmoraApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/pelmora.png")));
  QGuiApplication::setDesktopFileName(QStringLiteral("pelmora"));
  pelmora::LoadQtTranslations(app, pelmora::texts::CurrentLanguage());

  pelmora::TForm13 form(process.Format, process.CodePage);
  form.show();
  form.OpenFromCommandLine(QCoreApplication::arguments());
  return app.exec();  // closing the window ends the loop: nothing to ask, nothing to save
}
