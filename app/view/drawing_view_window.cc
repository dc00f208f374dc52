/*
 * Shows a summarised point cloud as a plan and a side view, beside its figures and the shaping
 * panel. The setters store what they are given and call Update, which makes the preview of the
 * drawing anew and passes images, frame, marks and text to the widgets. When the preview does not
 * yet know the size of the output, a worker thread counts the rest and posts it back to the
 * window's thread. Flips are applied in both directions: file coordinates from the panel become
 * drawing coordinates for the views, and shapes drawn by mouse go back the same way.
 */
#include "app/view/drawing_view_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/application_title.h"
#include "app/view/density_view.h"
#include "app/view/grouped_number.h"
#include "app/view/shaping_panel.h"
#include "conversion/messages/errors.h"
#include "conversion/numbers/format_number.h"
#include "conversion/view/view_texts.h"

namespace pelmora {
namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A coordinate in the general format the drawing writes numbers in.
std::u16string Coordinate(double value) {
  char16_t text[kMaxFormattedLength];
  // The string's constructor reads the buffer only after its arguments are evaluated, so the
  // number is already in place.
  return std::u16string(text, FormatNumberInto(value, u'.', text));
}

}  // namespace

DrawingViewWindow::DrawingViewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("DrawingView"));
  setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + ToQString(texts::kViewCaption));
  figures_ = new QLabel(this);
  figures_->setObjectName(QStringLiteral("Figures"));
  figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  outdated_ = new QLabel(ToQString(texts::kViewTextChanged), this);
  read_again_ = new QPushButton(ToQString(texts::kViewRefresh), this);
  read_again_->setObjectName(QStringLiteral("ReadAgain"));
  side_choice_ = new QComboBox(this);
  side_choice_->setObjectName(QStringLiteral("SideChoice"));
  side_choice_->addItem(ToQString(texts::kViewSideXZ));
  side_choice_->addItem(ToQString(texts::kViewSideYZ));
  auto* plan_label = new QLabel(ToQString(texts::kViewPlan), this);
  plan_ = new DensityView(DensityView::Plane::kPlan, this);
  plan_->setObjectName(QStringLiteral("PlanView"));
  side_ = new DensityView(DensityView::Plane::kSideXZ, this);
  side_->setObjectName(QStringLiteral("SideView"));
  shaping_button_ = new QPushButton(ToQString(texts::kShapingPanelButton), this);
  shaping_button_->setObjectName(QStringLiteral("ShapingButton"));
  shaping_button_->setCheckable(true);
  shaping_ = new ShapingPanel(this);
  // Hidden to match the unchecked button, whose toggled signal shows and hides the panel from then
  // on.
  shaping_->hide();

  auto* top = new QHBoxLayout;
  top->addWidget(figures_, 1);
  auto* outdated_box = new QVBoxLayout;
  outdated_box->addWidget(outdated_);
  outdated_box->addWidget(read_again_, 0, Qt::AlignRight);
  outdated_box->addStretch();
  outdated_box->addWidget(shaping_button_, 0, Qt::AlignRight);
  top->addLayout(outdated_box);
  auto* plan_box = new QWidget(this);
  auto* plan_layout = new QVBoxLayout(plan_box);
  plan_layout->setContentsMargins(0, 0, 0, 0);
  plan_layout->addWidget(plan_label);
  plan_layout->addWidget(plan_, 1);
  auto* side_box = new QWidget(this);
  auto* side_layout = new QVBoxLayout(side_box);
  side_layout->setContentsMargins(0, 0, 0, 0);
  side_layout->addWidget(side_choice_, 0, Qt::AlignLeft);
  side_layout->addWidget(side_, 1);
  auto* views = new QSplitter(Qt::Vertical, this);
  views->addWidget(plan_box);
  views->addWidget(side_box);
  views->setStretchFactor(0, 3);
  views->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  auto* views_and_panel = new QHBoxLayout;
  views_and_panel->addWidget(views, 1);
  views_and_panel->addWidget(shaping_);
  layout->addLayout(views_and_panel, 1);
  SetOutdated(false);
  resize(600, 640);

  connect(read_again_, &QPushButton::clicked, this, &DrawingViewWindow::ReadAgainAsked);
  connect(shaping_button_, &QPushButton::toggled, shaping_, &QWidget::setVisible);
  connect(shaping_, &ShapingPanel::Changed, this, &DrawingViewWindow::ShowShapingMarks);
  connect(plan_, &DensityView::AreaDrawn, this, &DrawingViewWindow::TakeDrawnBox);
  connect(plan_, &DensityView::LineDrawn, this, &DrawingViewWindow::TakeDrawnSection);
  connect(side_, &DensityView::AreaDrawn, this, &DrawingViewWindow::TakeDrawnRange);
  connect(side_choice_, &QComboBox::currentIndexChanged, this, [this] {
    // A side view of the other axis: a view of its own, fitted afresh.
    auto* old = side_;
    // The plane is fixed when a view is made, so another axis needs another view. It goes into the
    // old one's parent, whose layout must be the QVBoxLayout that the cast below relies on.
    side_ = new DensityView(side_choice_->currentIndex() == 0 ? DensityView::Plane::kSideXZ
                                                              : DensityView::Plane::kSideYZ,
                            old->parentWidget());
    side_->setObjectName(QStringLiteral("SideView"));
    // The earlier connection belongs to the old view and goes with it, so the new one has to be
    // connected again.
    connect(side_, &DensityView::AreaDrawn, this, &DrawingViewWindow::TakeDrawnRange);
    static_cast<QVBoxLayout*>(old->parentWidget()->layout())->replaceWidget(old, side_);
    old->deleteLater();
    // The new view has no image yet, and unchanged flips alone would make UpdateImages return
    // early.
    images_made_ = false;
    Update();
  });
  Update();
}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program, so it is joined first.
DrawingViewWindow::~DrawingViewWindow() { StopCounting(); }

void DrawingViewWindow::StopCounting() {
  // A thread that has finished its work is still joinable until it is joined, so this returns
  // early only when none was started since the last join.
  if (!counting_.joinable()) return;
  stop_counting_ = true;
  counting_.join();  // it stops within one block of the writer
  // Lowered again only after the join; otherwise the old worker could miss it, or the next one
  // would stop at once.
  stop_counting_ = false;
}

// Call only after StopCounting: assigning to a std::thread that is still joinable ends the
// program.
void DrawingViewWindow::CountFrameBytes() {
  // Copies taken on the window's thread, so that the worker does not read members the window may
  // change meanwhile. It is given the address of the stop flag, which is how StopCounting reaches
  // it.
  const std::uint64_t asked = previews_made_;
  const ReferenceFrame frame = preview_.Frame;
  const bool mesh = preview_.MakesMesh;
  const int code_page = options_.Process.CodePage;
  const DxfStyle style = options_.Style;
  counting_ = std::thread([this, asked, frame, mesh, code_page, style] {
    const std::optional<std::uint64_t> bytes =
        FrameAndTrailerBytes(frame, mesh, code_page, style, &stop_counting_);
    if (!bytes) return;
    // Posted to the window, which is gone (and its posted calls with it) only after this ends.
    QMetaObject::invokeMethod(
        this,
        [this, asked, bytes = *bytes] {
          // A result may already be posted when Update makes a new preview. If it was asked for at
          // preview 4 and previews_made_ is now 5, it belongs to old choices and is dropped.
          if (asked != previews_made_ || preview_.BytesKnown) return;
          // Added to what the preview had already counted, not put in its place.
          preview_.Bytes += bytes;
          preview_.BytesKnown = true;
          figures_->setText(Figures());
        },
        Qt::QueuedConnection);
  });
}

namespace {

// The decimals that tell apart what a pixel of `view` shows.
int DecimalsOfPixel(const DensityView& view) {
  // 20 units across 400 pixels make 0.05 a pixel; -log10 of that is 1.3, so 2 decimals are needed.
  // At 1.5 units a pixel the result is 0.
  const double pixel = view.VisibleRange().width() / std::max(view.width(), 1);
  // A pixel size that is zero, negative or not finite has no usable logarithm, so a fixed 3 is
  // used.
  if (!(pixel > 0) || !std::isfinite(pixel)) return 3;
  return std::clamp(int(std::ceil(-std::log10(pixel))), 0, 12);
}

}  // namespace

// The views have the drawing's Y and Z, the panel the file's: negated where the run flips.
void DrawingViewWindow::ShowShapingMarks() {
  const double y_sign = options_.Choices.FlipY ? -1 : 1;
  const double z_sign = options_.Choices.FlipZ ? -1 : 1;
  std::optional<QRectF> box = shaping_->BoxXy();
  // Negating swaps the ends, so the new top comes from the old bottom: Y from 10 to 30 becomes -30
  // to -10 with the height unchanged.
  if (box && y_sign < 0) box = QRectF(box->left(), -box->bottom(), box->width(), box->height());
  plan_->SetMarkedArea(box);
  std::optional<QPointF> range = shaping_->ZRangeValues();
  // A flip leaves the two values in reverse order, which does not matter for two separate lines.
  if (range) range = QPointF(z_sign * range->x(), z_sign * range->y());
  side_->SetMarkedLevels(range);
  QPolygonF band;
  if (const std::optional<std::array<double, 5>> section = shaping_->SectionValues()) {
    const auto [x1, y1, x2, y2, width] = *section;
    const double length = std::hypot(x2 - x1, y2 - y1);
    // A line without length has no direction to set the width off from, so the band stays empty
    // and any earlier one is removed.
    if (length > 0 && std::isfinite(length)) {
      // Half the width to either side of the line.
      const double nx = -(y2 - y1) / length * width / 2;
      const double ny = (x2 - x1) / length * width / 2;
      for (const auto& [x, y] : {std::pair{x1 + nx, y1 + ny}, std::pair{x2 + nx, y2 + ny},
                                 std::pair{x2 - nx, y2 - ny}, std::pair{x1 - nx, y1 - ny}}) {
        band << QPointF(x, y_sign * y);
      }
    }
  }
  plan_->SetMarkedBand(band);
}

// A box drawn on the plan (Shift), a section's line on it (Ctrl), a height range on the side
// view (Shift): into the file's coordinates, written to the decimals a pixel tells apart. Not
// while "to DXF" works, which locks the panel.
void DrawingViewWindow::TakeDrawnBox(const QRectF& area) {
  if (!shaping_->isEnabled()) return;
  QRectF box = area.normalized();
  if (options_.Choices.FlipY) box = QRectF(box.left(), -box.bottom(), box.width(), box.height());
  shaping_->SetBoxXy(box, DecimalsOfPixel(*plan_));
  // Checking the button also opens the panel through its toggled signal, so the user sees the
  // values just filled in; if it is open already, nothing happens.
  shaping_button_->setChecked(true);
}

void DrawingViewWindow::TakeDrawnSection(const QPointF& from, const QPointF& to) {
  if (!shaping_->isEnabled()) return;
  const double y_sign = options_.Choices.FlipY ? -1 : 1;
  // Negation undoes itself, so the same sign that takes the file's Y to the drawing takes it back.
  shaping_->SetSectionLine(QPointF(from.x(), y_sign * from.y()), QPointF(to.x(), y_sign * to.y()),
                           DecimalsOfPixel(*plan_));
  shaping_button_->setChecked(true);
}

void DrawingViewWindow::TakeDrawnRange(const QRectF& area) {
  if (!shaping_->isEnabled()) return;
  const QRectF range = area.normalized();  // top() is the lower
  const bool flipped = options_.Choices.FlipZ;
  // The lower value goes first in either case: with the flip, 2 to 5 in the drawing is -5 to -2 in
  // the file.
  shaping_->SetZRange(flipped ? -range.bottom() : range.top(),
                      flipped ? -range.top() : range.bottom(), DecimalsOfPixel(*side_));
  shaping_button_->setChecked(true);
}

// A summary and a fault exclude each other: each setter clears the other's value. Both also drop
// the images, since UpdateImages would not notice new data by itself.
void DrawingViewWindow::SetSummary(std::shared_ptr<const CloudSummary> summary) {
  summary_ = std::move(summary);
  fault_.clear();
  images_made_ = false;
  SetOutdated(false);
  Update();
}

void DrawingViewWindow::SetFault(const std::u16string& message) {
  summary_.reset();
  fault_ = message;
  images_made_ = false;
  SetOutdated(false);
  Update();
}

// Takes over only these three parts and leaves the rest of options_ as it was. The images are made
// again only if a flip has changed.
void DrawingViewWindow::SetChoices(const ConversionOptions& options) {
  options_.Choices = options.Choices;
  options_.Process = options.Process;
  options_.Style = options.Style;
  Update();
}

void DrawingViewWindow::SetOutdated(bool outdated) {
  outdated_->setVisible(outdated);
  read_again_->setVisible(outdated);
}

void DrawingViewWindow::UpdateImages() {
  const bool flip_y = options_.Choices.FlipY;
  const bool flip_z = options_.Choices.FlipZ;
  if (images_made_ && images_flip_y_ == flip_y && images_flip_z_ == flip_z) return;
  images_made_ = true;
  images_flip_y_ = flip_y;
  images_flip_z_ = flip_z;
  const CloudSummary* s = summary_.get();
  // With no summary the views get a null raster, which clears the images they had.
  plan_->SetRaster(s != nullptr ? &s->Plan : nullptr, false, flip_y);
  if (side_->ViewedPlane() == DensityView::Plane::kSideXZ) {
    side_->SetRaster(s != nullptr ? &s->Front : nullptr, false, flip_z);
  } else {
    // This view has Y running across, so a flip of Y mirrors it sideways, where the plan is
    // mirrored vertically.
    side_->SetRaster(s != nullptr ? &s->Side : nullptr, flip_y, flip_z);
  }
}

// The order matters: the old worker is joined before a new one can start, the counter rises so
// that its late result is dropped, and the preview is complete before CountFrameBytes copies from
// it.
void DrawingViewWindow::Update() {
  StopCounting();
  ++previews_made_;
  preview_ = DrawingPreview();
  choice_fault_.clear();
  if (summary_ != nullptr) {
    try {
      preview_ = PreviewDrawing(*summary_, options_, kFrameRecordsCountedAtOnce);
    } catch (const Exception& fault) {
      // Choices that cannot be previewed are reported among the figures; preview_ keeps its fresh
      // default, while the cloud's images stay in sight.
      choice_fault_ = DisplayedMessage(fault.Message());
    }
  }
  if (preview_.Outcome == ConversionOutcome::kWritten && !preview_.BytesKnown) CountFrameBytes();
  UpdateImages();
  std::optional<ReferenceFrame> frame;
  // Any other outcome passes on an empty frame, which removes the one drawn before.
  if (preview_.Outcome == ConversionOutcome::kWritten) frame = preview_.Frame;
  plan_->SetFrame(frame, preview_.MakesMesh);
  side_->SetFrame(frame, preview_.MakesMesh);
  // Repeated here because the marks depend on the flips, which may have changed with the choices.
  ShowShapingMarks();
  figures_->setText(Figures());
}

// Builds the text from the current state alone, so it can be called again when the byte count
// arrives. Without a summary it gives the fault or nothing, and a cloud that was not accepted gets
// the refusal as its only line.
QString DrawingViewWindow::Figures() const {
  QStringList lines;
  if (summary_ == nullptr) {
    if (!fault_.empty()) lines << ToQString(fault_);
    return lines.join(QLatin1Char('\n'));
  }
  const CloudSummary& s = *summary_;
  if (!s.Accepted) return ToQString(OutcomeMessage(ConversionOutcome::kRefused));
  lines << ToQString(texts::FillIn(texts::kViewPointCount, {{u"count", Grouped(s.Points)}}));
  if (s.Points == 0) {
    lines << ToQString(texts::kViewNoPoints);
  } else {
    // The extents as the drawing has them: flipped where the run flips.
    const auto extent = [&](std::u16string_view axis, AxisBounds bounds, bool flipped) {
      // Minimum and maximum change places when negated: 3 to 8 becomes -8 to -3.
      if (flipped) bounds = {-bounds.Max, -bounds.Min};
      return ToQString(texts::FillIn(
          texts::kViewExtent,
          {{u"axis", axis}, {u"min", Coordinate(bounds.Min)}, {u"max", Coordinate(bounds.Max)}}));
    };
    lines << extent(u"X", s.X, false) << extent(u"Y", s.Y, options_.Choices.FlipY)
          << extent(u"Z", s.Z, options_.Choices.FlipZ);
  }
  // A fault in the choices comes before the outcome, because the preview then holds no result to
  // report.
  if (!choice_fault_.empty()) {
    lines << ToQString(choice_fault_);
  } else if (preview_.Outcome == ConversionOutcome::kWritten && !preview_.BytesKnown) {
    lines << ToQString(texts::kViewDxfSizeCounting);
  } else if (preview_.Outcome == ConversionOutcome::kWritten) {
    lines << ToQString(texts::FillIn(texts::kViewDxfSize, {{u"bytes", Grouped(preview_.Bytes)}}));
  } else {
    lines << ToQString(OutcomeMessage(preview_.Outcome));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pelmora
