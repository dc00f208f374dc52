// Times the real window on a large cloud, as a user drives it: "Open PLY" until the text is in
// the box and painted, then "to DXF" from the click until the message box. The boxes are
// answered at once; the progress window is Qt's own. Nothing else runs in the process, so its
// peak memory is the window's.
// Usage: window_timing [--any-ply] CLOUD.ply   (QT_QPA_PLATFORM=offscreen, or an X display)
//   --any-ply answers "はい" when asked to read a file's vertices into the box.
#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/form13.h"
#include "app/user_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers the open dialog with the cloud and every question as told; keeps the last message
// and when it came.
class QuietDialogs final : public pelmora::UserDialogs {
 public:
  QuietDialogs(QString file, bool yes) : file_(std::move(file)), yes_(yes) {}
  void ShowMessage(QWidget*, const QString&, const QString& text, const QString&) override {
    last = text;
    shown = Clock::now();
  }
  void ShowError(QWidget*, const QString&, const QString& text) override {
    last = "error: " + text;
    shown = Clock::now();
  }
  bool Ask(QWidget*, const QString&, const QString&, const QString&) override { return yes_; }
  std::unique_ptr<pelmora::ProgressView> ShowProgress(QWidget* owner, const QString& title,
                                                      const QString& label,
                                                      std::function<void()> cancel) override {
    return pelmora::QtDialogsOfTheSystem().ShowProgress(owner, title, label, std::move(cancel));
  }
  std::optional<pelmora::OpenFileChoice> ChooseFileToOpen(
      QWidget*, const pelmora::OpenFileRequest&) override {
    return pelmora::OpenFileChoice{file_, 1};
  }
  std::optional<QString> ChooseFileToSave(QWidget*, const QString&) override {
    return std::nullopt;
  }
  QString last;
  Clock::time_point shown;

 private:
  QString file_;
  bool yes_;
};

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool any_ply = argc == 3 && std::strcmp(argv[1], "--any-ply") == 0;
  if (argc != 2 && !any_ply) {
    std::fprintf(stderr, "usage: window_timing [--any-ply] CLOUD.ply\n");
    return 2;
  }
  QuietDialogs dialogs(QString::fromLocal8Bit(argv[argc - 1]), any_ply);
  pelmora::ReplaceDialogs(&dialogs);
  pelmora::TForm13 form(pelmora::TFormatSettings{u'.'}, 1252);
  form.show();
  QApplication::processEvents();

  const Clock::time_point open_clicked = Clock::now();
  form.Button1->click();          // returns once the box holds the text
  QApplication::processEvents();  // the box lays out and paints what it shows
  const double open_ply = Seconds(open_clicked, Clock::now());
  const bool opened = dialogs.last.isEmpty();

  const Clock::time_point dxf_clicked = Clock::now();
  form.Button2->click();  // returns once the message box was answered
  const double to_dxf = Seconds(dxf_clicked, dialogs.shown);

  std::printf("open_ply_s %.3f\nto_dxf_s %.3f\n", open_ply, to_dxf);
  std::printf("message: %s\n", qPrintable(dialogs.last));
  pelmora::ReplaceDialogs(nullptr);
  return opened && !dialogs.last.startsWith("error") ? 0 : 1;
}
