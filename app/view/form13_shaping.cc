// The form's side of the shaping panel (app/view/shaping_panel.h), which the view window holds:
// "to DXF" takes its options into the run, read as pelmora-cli reads its own; a bad one is said
// in a message box and nothing is written. Without the view, or with every field empty, the run
// is what it always was.
#include "app/form13.h"
#include "app/view/drawing_view_window.h"
#include "app/view/shaping_panel.h"
#include "conversion/messages/errors.h"
#include "conversion/run/conversion_options.h"
#include "conversion/run/point_filter.h"

namespace pelmora {

bool TForm13::TakeShapingOptions(ConversionOptions& options) {
  ShapingPanel* panel = view_ != nullptr ? view_->Shaping() : nullptr;
  if (panel == nullptr || !panel->AnySet()) return true;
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

}  // namespace pelmora
