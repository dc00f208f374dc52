// The form's side of the view of the drawing: the button "ビュー" opens the window, which reads
// the box's text once (as "to DXF" would convert it, without writing) and then follows the
// check boxes and the pitch box as they change, without reading the text again.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

#include "app/background_work.h"
#include "app/box_lines.h"
#include "app/error_box.h"
#include "app/form13.h"
#include "app/memo_edit.h"
#include "app/view/drawing_view_window.h"
#include "conversion/messages/errors.h"
#include "conversion/view/view_texts.h"

namespace pelmora {

// Gathers the form's state afresh at each call, so a caller gets the choices as they are at that
// moment. Shaping options are not among them; TakeShapingOptions adds those.
ConversionOptions TForm13::ViewedOptions() const {
  ConversionOptions options;
  options.Choices.FlipY = CheckBox1->isChecked();
  options.Choices.FlipZ = CheckBox2->isChecked();
  options.Choices.MakeMesh = CheckBox3->isChecked();
  const QString pitch = Edit1->text();
  // The pointer from utf16() belongs to the local pitch, which has to outlive this copy; the
  // length is passed along, so exactly size() units are taken.
  options.Choices.PitchText.assign(reinterpret_cast<const char16_t*>(pitch.utf16()),
                                   std::size_t(pitch.size()));
  options.Choices.PitchSeparator = format_settings_.DecimalSeparator;
  options.Process = {format_settings_, code_page_, UsableCores()};
  return options;
}

void TForm13::ShowView() {
  // The window and its connections are made on the first call alone; a second set of connections
  // would run each slot twice.
  if (view_ == nullptr) {
    view_ = new DrawingViewWindow(this);
    const auto follow = [this] {
      if (view_ != nullptr) view_->SetChoices(ViewedOptions());
    };
    for (QCheckBox* option : {CheckBox1, CheckBox2, CheckBox3}) {
      connect(option, &QCheckBox::toggled, view_, follow);
    }
    connect(Edit1, &QLineEdit::textChanged, view_, follow);
    connect(Memo1, &QPlainTextEdit::textChanged, view_, [this] {
      // Revisions are counted per document, so the document is compared too: another document
      // could stand at the same number.
      view_->SetOutdated(Memo1->document() != viewed_document_ ||
                         Memo1->document()->revision() != viewed_revision_);
    });
    connect(view_, &DrawingViewWindow::ReadAgainAsked, this, [this] {
      if (!Working()) RunGuarded(this, [this] { ReadTextIntoView(); });
    });
    // The signals tell of later changes only, so the choices already made are handed over here.
    view_->SetChoices(ViewedOptions());
    ConnectShaping();
  }
  if (!view_->HasSummary() || Memo1->document() != viewed_document_ ||
      Memo1->document()->revision() != viewed_revision_) {
    if (!ReadTextIntoView()) return;
  }
  view_->show();
  view_->raise();
  view_->activateWindow();
}

// False means the reading did not finish, and the view and the viewed_ fields stay as they were; a
// reading stopped by a fault still returns true.
bool TForm13::ReadTextIntoView() {
  QTextDocument* const document = Memo1->document();
  // Noted before the work starts, so that it belongs to the text being read and a later edit shows
  // as a difference.
  const int revision = document->revision();
  BoxLines lines(*document);
  WorkProgress progress(report_observer_);
  progress.SetSubject(OpenTextFileDialog1.FileName());
  progress.OnCancel([&lines] { lines.Cancel(); });
  // Taken before the work, which then uses this copy and asks no check box or pitch field.
  const ProcessSettings process = ViewedOptions().Process;
  std::shared_ptr<CloudSummary> summary;
  std::u16string fault;
  const bool ended = RunWork(texts::kViewReading, progress, [&] {
    try {
      summary = std::make_shared<CloudSummary>(SummariseText(
          lines, process, [&] { progress.Report(lines.UnitsTaken(), lines.TotalUnits()); }));
    } catch (const EMathError& error) {
      fault = DisplayedMessage(error.Message());  // as "to DXF" would stop
    }
  });
  if (!ended || progress.Cancelled()) return false;
  viewed_document_ = document;
  viewed_revision_ = revision;
  // The summary is null here only when the catch above has run, so fault is set.
  if (summary != nullptr) {
    view_->SetSummary(std::move(summary));
  } else {
    view_->SetFault(fault);
  }
  return true;
}

}  // namespace pelmora
