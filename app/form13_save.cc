// The two ways "to DXF" saves: beside the file the box came from, offering the save dialog when
// that folder may not be written, or, for a text with no file, where the save dialog says.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <initializer_list>
#include <optional>
#include <vector>

#include "app/application_title.h"
#include "app/background_work.h"
#include "app/box_lines.h"
#include "app/form13.h"
#include "app/local_files.h"
#include "app/memo_edit.h"
#include "app/qt_text.h"
#include "app/user_dialogs.h"
#include "app/view/box_reads.h"
#include "app/wait_cursor.h"
#include "conversion/files/safe_output_file.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/conversion_run.h"
#include "conversion/run/run_progress.h"

namespace pelmora {
namespace {

// A run's drawing grows by about this many document units' worth for each record of the frame,
// so that the progress of a large grid is weighed against that of the points.
constexpr std::uint64_t kUnitsPerFrameRecord = 40;

// Copies a finished file to `target` through the engine's safe output: the old target stays
// whole until the copy is complete, wherever the two files lie.
bool CopyIntoPlace(const QString& from, const QString& target) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  SafeOutputFile out(LocalPath(target));
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty()) return false;  // a read error: the temporary goes, the target stays
    out.Write(std::string_view(chunk.constData(), std::size_t(chunk.size())));
  }
  return out.Commit();
}

// The options and the buttons that would start other work, locked while a run reads the
// options, so that the window shows the settings the drawing is made with; the focus comes back
// to the control that had it.
class OptionsLocked {
 public:
  OptionsLocked(QWidget* window, std::initializer_list<QWidget*> controls)
      : focus_(window->focusWidget()), controls_(controls) {
    for (QWidget* control : controls_) {
      if (control != nullptr) control->setEnabled(false);
    }
  }
  ~OptionsLocked() {
    for (QWidget* control : controls_) {
      if (control != nullptr) control->setEnabled(true);
    }
    if (focus_ != nullptr && !focus_->hasFocus()) focus_->setFocus();
  }
  OptionsLocked(const OptionsLocked&) = delete;
  OptionsLocked& operator=(const OptionsLocked&) = delete;

 private:
  QPointer<QWidget> focus_;
  std::vector<QWidget*> controls_;
};

}  // namespace

// The run itself, off the window's thread: the box's text as it stands now, converted. Nothing
// when it was cancelled (no file written or changed) or the window is closing.
std::optional<ConversionOutcome> TForm13::Convert(ConversionOptions& options, int& write_error) {
  if (file_source_) {
    const OptionsLocked locked(this, {Button1, Button2, CheckBox1, CheckBox2, CheckBox3, Edit1});
    return ConvertFromFile(options, write_error);
  }
  BoxReads lines(*Memo1->document(), options);
  WorkProgress progress(report_observer_);
  progress.SetSubject(PathFromLocal(options.OutputPath));
  progress.OnCancel([&lines] { lines.Cancel(); });
  options.Observer = [&](const RunProgress& run) {
    progress.Report(lines.UnitsTaken() + kUnitsPerFrameRecord * run.FrameRecordsAdded,
                    lines.TotalUnits() + kUnitsPerFrameRecord * run.FrameRecords);
  };
  ConversionOutcome outcome = ConversionOutcome::kRefused;
  RunReport report;
  bool ended = false;
  {
    const OptionsLocked locked(this, {Button1, Button2, CheckBox1, CheckBox2, CheckBox3, Edit1,
                                      ViewButton, ShapingControls()});
    ended = RunWork(texts::kWritingDxf, progress, [&] { outcome = lines.Run(options, report); });
  }
  write_error = report.WriteError;
  options.Observer = nullptr;
  if (!ended) return std::nullopt;
  return outcome;
}

// Converts into options.OutputPath and says how it went: where the DXF is, or why it is not
// there, offering the save dialog when its folder may not be written.
void TForm13::ConvertAndTell(ConversionOptions& options) {
  int write_error = 0;
  const std::optional<ConversionOutcome> outcome = Convert(options, write_error);
  if (!outcome) {
    TellCancelled(PathFromLocal(options.OutputPath));
    return;
  }
  if (*outcome == ConversionOutcome::kWritten) {
    // The path as the system writes it: with backslashes on Windows.
    ShowMessageBox(OutcomeMessage(*outcome),
                   QDir::toNativeSeparators(PathFromLocal(options.OutputPath)));
    return;
  }
  if (*outcome != ConversionOutcome::kNotWritten || write_error == 0) {
    ShowMessageBox(OutcomeMessage(*outcome));
    return;
  }
  const std::u16string failed = texts::DxfNotWrittenBecause(SystemErrorText(write_error));
  if (!FolderMayNotBeWritten(write_error)) {
    ShowMessageBox(failed);
    return;
  }
  // The folder under the question, on a line of its own; the save dialog opens in it, beside
  // the cloud, wherever the last save went.
  const QString dxf = PathFromLocal(options.OutputPath);
  const QString folder = QDir::toNativeSeparators(QFileInfo(dxf).absolutePath());
  const QString question = ToQString(texts::DxfFolderNotWritable(SystemErrorText(write_error)));
  if (!Dialogs().Ask(this, ApplicationTitle(), question, folder)) return;
  const std::optional<QString> target =
      Dialogs().ChooseFileToSave(this, QFileInfo(dxf).absoluteFilePath());
  if (!target) {
    TellCancelled(dxf);
    return;
  }
  options.OutputPath = LocalPath(*target);
  ConvertAndTell(options);
}

// With no file ever chosen there is nothing to write beside: the drawing is made first, and
// only a drawing that was made asks where it goes. A cancelled question leaves no file.
void TForm13::ConvertToChosenFile(ConversionOptions& options) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    ShowMessageBox(OutcomeMessage(ConversionOutcome::kNotWritten));
    return;
  }
  const QString drawing = scratch.filePath(QStringLiteral("drawing.dxf"));
  options.OutputPath = LocalPath(drawing);
  int write_error = 0;
  const std::optional<ConversionOutcome> outcome = Convert(options, write_error);
  if (!outcome) {
    TellCancelled(QString());
    return;
  }
  if (*outcome != ConversionOutcome::kWritten) {
    ShowMessageBox(OutcomeMessage(*outcome));
    return;
  }
  const std::optional<QString> target = Dialogs().ChooseFileToSave(this, save_file_name_);
  if (!target) {
    TellCancelled(QString());
    return;
  }
  save_file_name_ = *target;
  bool saved = false;
  {
    WaitCursor busy(this);
    saved = CopyIntoPlace(drawing, *target);
  }
  if (saved) {
    ShowMessageBox(OutcomeMessage(ConversionOutcome::kWritten), *target);
  } else {
    ShowMessageBox(OutcomeMessage(ConversionOutcome::kNotWritten));
  }
}
// A run or a save that was cancelled says so, unless the window is closing: nothing was written,
// and the DXF at `target` (none when empty), if there is one, is as it was.
void TForm13::TellCancelled(const QString& target) {
  if (closing_) return;
  if (!target.isEmpty() && QFileInfo::exists(target)) {
    ShowMessageBox(std::u16string(texts::kDxfCancelledOldKept.Text()),
                   QDir::toNativeSeparators(target));
  } else {
    ShowMessageBox(std::u16string(texts::kDxfCancelled.Text()));
  }
}

}  // namespace pelmora
