// Times the window on a large cloud: "Open PLY" into the text box and "to DXF" from it, each
// beside the engine doing the same work without the window, in one run.
// Usage: window_timing CLOUD.ply   (run offscreen: QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/form13.h"
#include "app/user_dialogs.h"
#include "conversion/input/line_source.h"
#include "conversion/run/conversion_run.h"
#include "conversion/text/text_file.h"

namespace {

// Answers the open dialog with the cloud and keeps the last message.
class QuietDialogs final : public pelmora::UserDialogs {
 public:
  explicit QuietDialogs(QString file) : file_(std::move(file)) {}
  void ShowMessage(QWidget*, const QString&, const QString& text) override { last = text; }
  void ShowError(QWidget*, const QString&, const QString& text) override {
    last = "error: " + text;
  }
  std::optional<pelmora::OpenFileChoice> ChooseFileToOpen(
      QWidget*, const pelmora::OpenFileRequest&) override {
    return pelmora::OpenFileChoice{file_, 1};
  }
  std::optional<QString> ChooseFileToSave(QWidget*, const QString&) override {
    return std::nullopt;
  }
  QString last;

 private:
  QString file_;
};

template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_timing CLOUD.ply\n");
    return 2;
  }
  const QString cloud = QString::fromLocal8Bit(argv[1]);
  const std::string path = argv[1];
  QuietDialogs dialogs(cloud);
  pelmora::ReplaceDialogs(&dialogs);
  pelmora::TForm13 form(pelmora::TFormatSettings{u'.'}, 1252);
  form.show();
  QApplication::processEvents();

  std::u16string text;
  const double read_only = Seconds([&] { text = pelmora::LoadTextFile(path, 1252); });
  const double open_ply = Seconds([&] {
    form.Button1->click();
    QApplication::processEvents();  // the box lays out and paints what it shows
  });

  pelmora::ConversionOptions options;
  options.Choices.MakeMesh = true;
  options.OutputPath = pelmora::OutputFileName(path) + ".engine.dxf";
  options.Process.Cores = std::max(1u, std::thread::hardware_concurrency());
  const double engine = Seconds([&] {
    pelmora::TextLineSource lines(text);
    pelmora::RunConversion(lines, options);
  });
  const double to_dxf = Seconds([&] {
    form.Button2->click();
    QApplication::processEvents();
  });

  std::printf("characters in the box: %zu\n", form.BoxText().size());
  std::printf("Open PLY (load into the box): %.2f s   file decoding alone: %.2f s   ratio %.1f\n",
              open_ply, read_only, open_ply / read_only);
  std::printf("to DXF from the window:       %.2f s   engine alone:        %.2f s   ratio %.1f\n",
              to_dxf, engine, to_dxf / engine);
  std::printf("message: %s\n", qPrintable(dialogs.last));
  pelmora::ReplaceDialogs(nullptr);
  return dialogs.last.startsWith("error") ? 1 : 0;
}
