#include "app/view/drawing_view_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>

#include "app/application_title.h"
#include "app/view/density_view.h"
#include "app/view/shaping_panel.h"
#include "conversion/messages/errors.h"
#include "conversion/numbers/format_number.h"
#include "conversion/view/view_texts.h"

namespace pelmora {
namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A whole number with its thousands set apart by commas, as both languages write them.
std::u16string Grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::u16string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += u',';
    text += static_cast<char16_t>(digits[i]);
  }
  return text;
}

// A coordinate in the general format the drawing writes numbers in.
std::u16string Coordinate(double value) {
  char16_t text[kMaxFormattedLength];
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
  connect(shaping_, &ShapingPanel::Changed, this, &DrawingViewWindow::ShowShapingBox);
  connect(plan_, &DensityView::AreaDrawn, this, &DrawingViewWindow::TakeDrawnBox);
  connect(side_choice_, &QComboBox::currentIndexChanged, this, [this] {
    // A side view of the other axis: a view of its own, fitted afresh.
    auto* old = side_;
    side_ = new DensityView(side_choice_->currentIndex() == 0 ? DensityView::Plane::kSideXZ
                                                              : DensityView::Plane::kSideYZ,
                            old->parentWidget());
    side_->setObjectName(QStringLiteral("SideView"));
    static_cast<QVBoxLayout*>(old->parentWidget()->layout())->replaceWidget(old, side_);
    old->deleteLater();
    images_made_ = false;
    Update();
  });
  Update();
}

DrawingViewWindow::~DrawingViewWindow() { StopCounting(); }

void DrawingViewWindow::StopCounting() {
  if (!counting_.joinable()) return;
  stop_counting_ = true;
  counting_.join();  // it stops within one block of the writer
  stop_counting_ = false;
}

void DrawingViewWindow::CountFrameBytes() {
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
          if (asked != previews_made_ || preview_.BytesKnown) return;
          preview_.Bytes += bytes;
          preview_.BytesKnown = true;
          figures_->setText(Figures());
        },
        Qt::QueuedConnection);
  });
}

void DrawingViewWindow::ShowShapingBox() {
  std::optional<QRectF> box = shaping_->BoxXy();
  // The plan has the drawing's Y: flipped where the run flips.
  if (box && options_.Choices.FlipY)
    box = QRectF(box->left(), -box->bottom(), box->width(), box->height());
  plan_->SetMarkedArea(box);
}

// A box drawn on the plan, in the drawing's coordinates, into the file's, written to the
// decimals a pixel of the plan tells apart.
void DrawingViewWindow::TakeDrawnBox(const QRectF& area) {
  if (!shaping_->isEnabled()) return;  // locked while "to DXF" works
  QRectF box = area.normalized();
  if (options_.Choices.FlipY) box = QRectF(box.left(), -box.bottom(), box.width(), box.height());
  const double pixel = plan_->VisibleRange().width() / std::max(plan_->width(), 1);
  const int decimals =
      pixel > 0 && std::isfinite(pixel) ? std::clamp(int(std::ceil(-std::log10(pixel))), 0, 12) : 3;
  shaping_->SetBoxXy(box, decimals);
  shaping_button_->setChecked(true);
}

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
  plan_->SetRaster(s != nullptr ? &s->Plan : nullptr, false, flip_y);
  if (side_->ViewedPlane() == DensityView::Plane::kSideXZ) {
    side_->SetRaster(s != nullptr ? &s->Front : nullptr, false, flip_z);
  } else {
    side_->SetRaster(s != nullptr ? &s->Side : nullptr, flip_y, flip_z);
  }
}

void DrawingViewWindow::Update() {
  StopCounting();
  ++previews_made_;
  preview_ = DrawingPreview();
  choice_fault_.clear();
  if (summary_ != nullptr) {
    try {
      preview_ = PreviewDrawing(*summary_, options_, kFrameRecordsCountedAtOnce);
    } catch (const Exception& fault) {
      choice_fault_ = DisplayedMessage(fault.Message());
    }
  }
  if (preview_.Outcome == ConversionOutcome::kWritten && !preview_.BytesKnown) CountFrameBytes();
  UpdateImages();
  std::optional<ReferenceFrame> frame;
  if (preview_.Outcome == ConversionOutcome::kWritten) frame = preview_.Frame;
  plan_->SetFrame(frame, preview_.MakesMesh);
  side_->SetFrame(frame, preview_.MakesMesh);
  ShowShapingBox();
  figures_->setText(Figures());
}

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
      if (flipped) bounds = {-bounds.Max, -bounds.Min};
      return ToQString(texts::FillIn(
          texts::kViewExtent,
          {{u"axis", axis}, {u"min", Coordinate(bounds.Min)}, {u"max", Coordinate(bounds.Max)}}));
    };
    lines << extent(u"X", s.X, false) << extent(u"Y", s.Y, options_.Choices.FlipY)
          << extent(u"Z", s.Z, options_.Choices.FlipZ);
  }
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
