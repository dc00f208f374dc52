// The form's side of the shaping panel (app/view/shaping_panel.h), which the view window holds:
// "to DXF" takes its options into the run, read as pelmora-cli reads its own; a bad one is said
// in a message box and nothing is written. Without the panel on the screen, or with every field
// empty, the run is what it always was.
#include <string>

#include "app/background_work.h"
#include "app/error_box.h"
#include "app/form13.h"
#include "app/memo_edit.h"
#include "app/qt_text.h"
#include "app/view/box_reads.h"
#include "app/view/drawing_view_window.h"
#include "app/view/grouped_number.h"
#include "app/view/shaping_panel.h"
#include "conversion/messages/errors.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/point_filter.h"
#include "conversion/view/view_texts.h"

namespace pelmora {

bool TForm13::TakeShapingOptions(ConversionOptions& options) {
  ShapingPanel* panel = view_ != nullptr ? view_->Shaping() : nullptr;
  // Only options in sight shape the drawing: with the panel or the view closed, the window shows
  // every setting "to DXF" uses, as it always did.
  if (panel == nullptr || !panel->isVisible() || !panel->AnySet()) return true;
  shaping::ShapingOptions shaping;
  shaping::ShapingUsageError error;
  if (!shaping::ReadShapingOptions(panel->Texts(), format_settings_.DecimalSeparator, shaping,
                                   error)) {
    ShowMessageBox(DisplayedMessage(error.Message));
    return false;
  }
  if (shaping.Any()) options.Shaping = std::make_shared<RunShaping>(shaping, false);
  return true;
}

QWidget* TForm13::ShapingControls() const { return view_ != nullptr ? view_->Shaping() : nullptr; }

void TForm13::ConnectShaping() {
  connect(view_->Shaping(), &ShapingPanel::CountAsked, this, [this] {
    if (!Working()) RunGuarded(this, [this] { CountShaped(); });
  });
}

// Like "to DXF", with the drawing only measured: the points the options keep of those read, and
// the DXF's size with the form's choices as they are now.
void TForm13::CountShaped() {
  ConversionOptions options = ViewedOptions();
  if (!TakeShapingOptions(options)) return;
  options.MeasureOnly = true;
  ShapingPanel* panel = view_->Shaping();
  BoxReads lines(*Memo1->document(), options);
  WorkProgress progress(report_observer_);
  progress.SetSubject(OpenTextFileDialog1.FileName());
  progress.OnCancel([&lines] { lines.Cancel(); });
  options.Observer = [&](const RunProgress&) {
    progress.Report(lines.UnitsTaken(), lines.TotalUnits());
  };
  ConversionOutcome outcome = ConversionOutcome::kRefused;
  RunReport report;
  panel->setEnabled(false);  // the figures are of the options shown
  const bool ended =
      RunWork(texts::kViewReading, progress, [&] { outcome = lines.Run(options, report); });
  panel->setEnabled(true);
  if (!ended || progress.Cancelled()) return;
  if (outcome != ConversionOutcome::kWritten) {
    panel->SetFigures(ToQString(OutcomeMessage(outcome)));
    return;
  }
  const BodyTally& tally = report.Tally;
  panel->SetFigures(ToQString(
      texts::FillIn(texts::kShapingFigures, {{u"kept", Grouped(tally.Points)},
                                             {u"read", Grouped(tally.Points + tally.Dropped)},
                                             {u"bytes", Grouped(report.MeasuredBytes)}})));
}

}  // namespace pelmora
