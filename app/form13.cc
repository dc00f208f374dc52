#include "app/form13.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "app/application_title.h"
#include "app/background_work.h"
#include "app/error_box.h"
#include "app/local_files.h"
#include "app/memo_edit.h"
#include "app/qt_text.h"
#include "app/user_dialogs.h"
#include "conversion/messages/user_texts.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/conversion_run.h"

// The window's duties are in files of their own: its controls and place on the screen
// (form13_layout.cc), loading a file (form13_load.cc), the two ways a DXF is saved
// (form13_save.cc) and files dropped on it (form13_drops.cc). Here are its handlers.

namespace pelmora {

TForm13::TForm13(const TFormatSettings& format_settings, int code_page, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      format_settings_(format_settings),
      code_page_(code_page) {
  setObjectName(QStringLiteral("Form13"));
  setWindowTitle(QStringLiteral("Pelmora"));
  LayOut();
  setAcceptDrops(true);
  Memo1->viewport()->installEventFilter(this);
  FormCreate();
  Button1->setFocus();  // takes the focus when the window is first activated
}

TForm13::~TForm13() = default;

void TForm13::FormCreate() {
  Memo1->SetText(u"");
  LeaveFileSource();
}

void TForm13::Button1Click() {
  const QString file_name = OpenTextFileDialog1.FileName();
  const int filter_index = OpenTextFileDialog1.FilterIndex();
  if (!OpenTextFileDialog1.Execute(this)) return;
  if (!LoadNamedFile(OpenTextFileDialog1.FileName())) {
    OpenTextFileDialog1.SetFileName(file_name);  // a cancelled load changes nothing
    OpenTextFileDialog1.SetFilterIndex(filter_index);
  }
}

void TForm13::OpenFile(const QString& path) {
  if (Working()) return;
  const QString file_name = OpenTextFileDialog1.FileName();
  const QString full_path = QFileInfo(path).absoluteFilePath();
  OpenTextFileDialog1.SetFileName(full_path);
  if (!LoadNamedFile(full_path)) OpenTextFileDialog1.SetFileName(file_name);
}

// A file that fails to open keeps its name for the next "to DXF", which writes beside it: the
// title says so before the error is shown.
bool TForm13::LoadNamedFile(const QString& path) {
  try {
    return LoadIntoMemo(path);
  } catch (...) {
    ShowTitle();
    throw;
  }
}

void TForm13::OpenFromCommandLine(const QStringList& arguments) {
  if (arguments.size() < 2) return;
  // Queued, so that the window is on the screen before the file is read.
  QMetaObject::invokeMethod(
      this, [this, path = arguments[1]] { RunGuarded(this, [&] { OpenFile(path); }); },
      Qt::QueuedConnection);
}

bool TForm13::RunWork(std::u16string_view label, WorkProgress& progress,
                      const std::function<void()>& work) {
  // The box must hold still while the work reads it, or until a load replaces it.
  const bool was_read_only = Memo1->isReadOnly();
  Memo1->setReadOnly(true);
  work_ = &progress;
  bool ended = false;
  try {
    ended = RunOffTheWindowThread(this, ApplicationTitle(), ToQString(label), progress, work,
                                  [this] { WorkBegins(); });
  } catch (...) {
    work_ = nullptr;
    Memo1->setReadOnly(was_read_only);
    if (closing_) {
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
      return false;
    }
    throw;
  }
  work_ = nullptr;
  Memo1->setReadOnly(was_read_only);
  if (closing_) {
    // Closed while it worked: nothing more is shown, and the window closes once the handler
    // has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return false;
  }
  return ended;
}

void TForm13::closeEvent(QCloseEvent* event) {
  if (work_ == nullptr) {
    QWidget::closeEvent(event);
    return;
  }
  closing_ = true;
  work_->Cancel();
  event->ignore();
}

void TForm13::ShowFileInTitle(const QString& path) {
  box_file_ = path;
  ShowTitle();
}

// The file the box came from; and where the next DXF goes when that is not beside it.
void TForm13::ShowTitle() {
  QString title = QStringLiteral("Pelmora");
  if (!box_file_.isEmpty()) title += QStringLiteral(" - ") + QFileInfo(box_file_).fileName();
  const QString& next = OpenTextFileDialog1.FileName();
  if (!next.isEmpty() && next != box_file_) {
    const QFileInfo dxf(PathFromLocal(OutputFileName(LocalPath(next))));
    const bool same_folder =
        !box_file_.isEmpty() && dxf.absolutePath() == QFileInfo(box_file_).absolutePath();
    const QString shown =
        same_folder ? dxf.fileName() : QDir::toNativeSeparators(dxf.absoluteFilePath());
    title += QStringLiteral(" - ") +
             ToQString(texts::TitleDxfGoesTo(
                 {reinterpret_cast<const char16_t*>(shown.utf16()), std::size_t(shown.size())}));
  }
  setWindowTitle(title);
}

void TForm13::WorkBegins() {
  if (work_observer_) work_observer_();
}

void TForm13::Button2Click() {
  UserChoices choices;
  choices.FlipY = CheckBox1->isChecked();
  choices.FlipZ = CheckBox2->isChecked();
  choices.MakeMesh = CheckBox3->isChecked();
  const QString pitch = Edit1->text();
  choices.PitchText.assign(reinterpret_cast<const char16_t*>(pitch.utf16()),
                           std::size_t(pitch.size()));
  choices.PitchSeparator = format_settings_.DecimalSeparator;  // as the box is typed in
  ConversionOptions options;
  options.Choices = choices;
  options.Process = {format_settings_, code_page_, UsableCores()};
  if (!TakeShapingOptions(options)) return;

  const QString& source = OpenTextFileDialog1.FileName();
  if (source.isEmpty()) {
    ConvertToChosenFile(options);
    return;
  }
  options.OutputPath = OutputFileName(LocalPath(source));
  ConvertAndTell(options);
}
std::u16string TForm13::BoxText() const { return Memo1->Text(); }

void TForm13::ShowMessageBox(const std::u16string& text, const QString& informative) {
  Dialogs().ShowMessage(this, ApplicationTitle(), ToQString(text), informative);
}
}  // namespace pelmora
