/*
 * Paints a grid of point counts as a coloured image that can be panned and zoomed, with a frame, a
 * scale bar and outlined marks on top. SetRaster turns the counts into images of halving
 * resolution, and paintEvent picks the one that suits the zoom. Drawing coordinates reach the
 * screen through one centre and one scale, which fitting, zooming and panning change. Until the
 * user moves the view, new content and resizing fit it again. Ranges in drawing units hold the
 * lower height in top() and the higher in bottom(), since up grows upwards here.
 */
#include "app/view/density_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "conversion/numbers/format_number.h"

namespace pelmora {
namespace {

// How far one step of the keys or the wheel zooms, and how far the arrow keys pan.
constexpr double kZoomStep = 1.25;
constexpr double kPanStep = 0.1;
// Grid lines closer than this on the screen are shown as a shaded area instead.
constexpr double kDensestGrid = 8;
// The scale bar's length on the screen, at most, and its place from the corner.
constexpr double kScaleBarRoom = 120;
// FitAll keeps the same margin free on each side of the content.
constexpr double kMargin = 12;

const QColor kBackground(255, 255, 255);
const QColor kSparse(190, 210, 255);
const QColor kDense(0, 20, 120);
const QColor kAxisColour(200, 30, 30);
const QColor kGridColour(150, 150, 150, 110);
const QColor kDenseGridColour(150, 150, 150, 50);
const QColor kCentreColour(230, 120, 0);
const QColor kMarkedColour(200, 0, 160);  // the shaping's box

// Logarithmic, so that a few crowded cells do not wash out the rest. With a peak of 999, a count
// of 9 gives t = ln 10 / ln 1000 = 1/3, which is the colour (127, 147, 210).
QRgb DensityColour(std::uint64_t count, double log_peak) {
  const double t = log_peak > 0 ? std::log1p(double(count)) / log_peak : 1;
  const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
  return qRgb(mix(kSparse.red(), kDense.red()), mix(kSparse.green(), kDense.green()),
              mix(kSparse.blue(), kDense.blue()));
}

// The largest 1, 2 or 5 times a power of ten not above `limit` (> 0).
double RoundLength(double limit) {
  // For a limit of 48 the power is 10: 50 is too long, 20 fits and is returned.
  const double power = std::pow(10.0, std::floor(std::log10(limit)));
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= limit) return step * power;
  }
  // Reached only when rounding in log10 or pow has put the power itself above the limit.
  return power;
}

// The length comes from the formatter's return value, so the buffer needs no terminating zero.
QString NumberText(double value) {
  char16_t text[kMaxFormattedLength];
  const std::size_t length = FormatNumberInto(value, u'.', text);
  return QString::fromUtf16(text, qsizetype(length));
}

}  // namespace

DensityView::DensityView(Plane plane, QWidget* parent) : QWidget(parent), plane_(plane) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(120, 80);
  // Qt then skips clearing the background, so paintEvent has to cover the whole widget itself; its
  // first fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The counts as the image shows them, coloured against the largest; zero stays clear.
static QImage DensityImage(const std::vector<std::uint64_t>& counts, int columns, int rows) {
  // The counts must not be empty, as the largest is dereferenced; SetRaster calls this only for a
  // raster with cells. Each level has a peak of its own, so a halved image uses the full range of
  // colours again.
  const std::uint64_t peak = *std::max_element(counts.begin(), counts.end());
  const double log_peak = std::log1p(double(peak));
  QImage image(columns, rows, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int row = 0; row < rows; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int column = 0; column < columns; ++column) {
      const std::uint64_t count = counts[std::size_t(row) * std::size_t(columns) + column];
      if (count != 0) line[column] = DensityColour(count, log_peak);
    }
  }
  return image;
}

// The raster is read only during this call: the images, the cell size and the range are kept, not
// the pointer. With no raster or an empty one the levels stay empty, which is what paintEvent
// tests before it draws an image.
void DensityView::SetRaster(const DensityRaster* raster, bool flip_across, bool flip_up) {
  levels_.clear();
  image_range_ = QRectF();
  if (raster != nullptr && !raster->Empty()) {
    int columns = raster->Columns();
    int rows = raster->Rows();
    // The counts in the image's order: its first line is the top, the raster's last row (its
    // first when flipped), and mirrored across when flipped.
    std::vector<std::uint64_t> counts(std::size_t(columns) * std::size_t(rows));
    for (int row = 0; row < rows; ++row) {
      const int line = flip_up ? row : rows - 1 - row;
      for (int column = 0; column < columns; ++column) {
        counts[std::size_t(line) * std::size_t(columns) +
               (flip_across ? columns - 1 - column : column)] = raster->At(column, row);
      }
    }
    levels_.push_back(DensityImage(counts, columns, rows));
    while (columns > 1 || rows > 1) {
      // Rounded up, so that an odd last column or row still has a cell to go to: 5 columns become
      // 3, then 2, then 1. The loop ends with a single pixel that holds the sum of all counts.
      const int half_columns = (columns + 1) / 2;
      const int half_rows = (rows + 1) / 2;
      std::vector<std::uint64_t> half(std::size_t(half_columns) * std::size_t(half_rows), 0);
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          half[std::size_t(row / 2) * std::size_t(half_columns) + column / 2] +=
              counts[std::size_t(row) * std::size_t(columns) + column];
        }
      }
      // The next level is summed from these counts, not from colours, which could not be added.
      counts.swap(half);
      columns = half_columns;
      rows = half_rows;
      levels_.push_back(DensityImage(counts, columns, rows));
    }
    cell_ = raster->CellSize();
    double left = raster->Left();
    double right = left + raster->Columns() * cell_;
    double bottom = raster->Bottom();
    double top = bottom + raster->Rows() * cell_;
    // Mirroring swaps the ends as well as the signs: 10 to 30 becomes -30 to -10. The pair is
    // built before either variable is assigned, so neither is overwritten too early.
    if (flip_across) std::tie(left, right) = std::pair(-right, -left);
    if (flip_up) std::tie(bottom, top) = std::pair(-top, -bottom);
    image_range_ = QRectF(QPointF(left, bottom), QPointF(right, top));
  }
  if (!moved_by_user_) FitAll();
  update();
}

// The frame is drawn over the images at paint time, so changing it leaves them as they are.
void DensityView::SetFrame(const std::optional<ReferenceFrame>& frame, bool make_mesh) {
  frame_ = frame;
  make_mesh_ = make_mesh;
  if (!moved_by_user_) FitAll();
  update();
}

// In a side view the range runs from the frame's level to height 0, whichever is higher, so that
// the pole between them is in sight: a level of -5 gives -5 to 0. The result is null when there is
// neither image nor frame.
QRectF DensityView::ContentRange() const {
  QRectF range = image_range_;
  if (frame_) {
    const double half_x = std::fabs(frame_->HalfX);
    const double half_y = std::fabs(frame_->HalfY);
    const double level = frame_->Level;
    QRectF frame_range;
    switch (plane_) {
      case Plane::kPlan:
        frame_range = QRectF(QPointF(-half_x, -half_y), QPointF(half_x, half_y));
        break;
      case Plane::kSideXZ:
        frame_range =
            QRectF(QPointF(-half_x, std::min(0.0, level)), QPointF(half_x, std::max(0.0, level)));
        break;
      case Plane::kSideYZ:
        frame_range =
            QRectF(QPointF(-half_y, std::min(0.0, level)), QPointF(half_y, std::max(0.0, level)));
        break;
    }
    range = range.isNull() ? frame_range : range.united(frame_range);
  }
  return range;
}

void DensityView::FitAll() {
  const QRectF range = ContentRange();
  centre_ = range.isNull() ? QPointF() : range.center();
  const double room_across = std::max(width() - 2 * kMargin, 1.0);
  const double room_up = std::max(height() - 2 * kMargin, 1.0);
  // The tiny lower bound prevents a division by zero: when the range has no height, its width
  // alone sets the scale.
  const double across = std::max(range.width(), 1e-300);
  const double up = std::max(range.height(), 1e-300);
  // The smaller scale lets both directions fit. A range of 200 by 50 in a widget of 424 by 224 has
  // room for 400 by 200 pixels, so the scales are 2 and 4, and 2 is taken.
  scale_ = std::min(room_across / across, room_up / up);
  if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;
  // Hands the view back to automatic fitting: the next raster, frame or resize fits it again.
  moved_by_user_ = false;
  update();
}

// Screen y grows downwards, hence the minus. In a widget 200 high, at scale 2 and centre height
// 10, height 30 lands at 100 - 20 * 2 = 60.
QPointF DensityView::ToScreen(double across, double up) const {
  return QPointF(width() / 2.0 + (across - centre_.x()) * scale_,
                 height() / 2.0 - (up - centre_.y()) * scale_);
}

// The exact inverse of ToScreen; a change of sign or centre in one has to be made in the other.
QPointF DensityView::ToDrawing(QPointF screen) const {
  return QPointF(centre_.x() + (screen.x() - width() / 2.0) / scale_,
                 centre_.y() - (screen.y() - height() / 2.0) / scale_);
}

QRectF DensityView::VisibleRange() const {
  // The lower left corner goes first, which gives the rectangle a positive height with the lower
  // value in top().
  const QPointF bottom_left = ToDrawing(QPointF(0, height()));
  const QPointF top_right = ToDrawing(QPointF(width(), 0));
  return QRectF(bottom_left, top_right);
}

void DensityView::ZoomBy(double factor, QPointF at) {
  // Taken with the old scale, so it must come before scale_ changes. With the centre at 0 and `at`
  // 50 pixels right of the middle, going from scale 2 to 2.5 keeps 25 under the mouse by moving
  // the centre to 25 - 20 = 5.
  const QPointF fixed = ToDrawing(at);
  const double scale = scale_ * factor;
  // Beyond these limits the call changes nothing, so scale_ stays finite and positive and
  // ToDrawing can divide by it.
  if (!std::isfinite(scale) || scale <= 1e-300 || scale >= 1e300) return;
  scale_ = scale;
  // The drawing's point under `at` stays there.
  centre_ = QPointF(fixed.x() - (at.x() - width() / 2.0) / scale_,
                    fixed.y() + (at.y() - height() / 2.0) / scale_);
  moved_by_user_ = true;
  update();
}

// The shares move the centre, so the picture shifts the other way on the screen. A share of 0.1 in
// a widget 500 wide at scale 2 is 25 drawing units.
void DensityView::PanBy(double share_across, double share_up) {
  centre_ += QPointF(share_across * width() / scale_, share_up * height() / scale_);
  moved_by_user_ = true;
  update();
}

// At scale 2.5 the limit is 48 units, so the bar stands for 20 and is 50 pixels long. Steps of 1,
// 2 and 5 keep it between about 48 and 120 pixels at any zoom.
double DensityView::ScaleBarLength() const { return RoundLength(kScaleBarRoom / scale_); }

void DensityView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!moved_by_user_) FitAll();
}

// Later layers cover earlier ones: background, image, frame, scale bar, marks, focus border.
void DensityView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  if (!levels_.empty()) {
    // The finest level whose pixels are at least a pixel of the screen.
    const double cell_pixels = cell_ * scale_ * devicePixelRatioF();
    // Each level doubles the pixel's width: 0.3 of a screen pixel becomes 0.6, then 1.2, so level
    // 2 is taken. The coarsest level is used when even its pixels are smaller than one.
    std::size_t level = 0;
    while (level + 1 < levels_.size() && std::ldexp(cell_pixels, int(level)) < 1) ++level;
    const QImage& image = levels_[level];
    const double pixel = std::ldexp(cell_, int(level));
    // From the image's top left corner; a halved level may reach a little past the full one.
    const double left = image_range_.left();
    // bottom() holds the greatest height, which is the image's upper edge.
    const double top = image_range_.bottom();
    const QRectF target(ToScreen(left, top),
                        ToScreen(left + image.width() * pixel, top - image.height() * pixel));
    // Only the part in sight is drawn, so that a deep zoom hands the painter no vast rectangle;
    // cells stay sharp squares however far one zooms in.
    const QRectF whole = target.normalized();
    const QRectF shown = whole.intersected(QRectF(rect()));
    if (!shown.isEmpty()) {
      const double per_column = image.width() / whole.width();
      const double per_row = image.height() / whole.height();
      // The visible part carried over into the image's own pixels, in fractions, so that cells cut
      // by the widget's edge are drawn cut and not squeezed.
      const QRectF source((shown.left() - whole.left()) * per_column,
                          (shown.top() - whole.top()) * per_row, shown.width() * per_column,
                          shown.height() * per_row);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
      painter.drawImage(shown, image, source);
    }
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (frame_) DrawFrame(painter);
  DrawScaleBar(painter);
  if (marked_ || area_from_ || levels_marked_ || !band_.isEmpty()) {
    QPen pen(kMarkedColour, 1.5, Qt::DashLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (marked_) {
      painter.drawRect(QRectF(ToScreen(marked_->left(), marked_->top()),
                              ToScreen(marked_->right(), marked_->bottom()))
                           .normalized());
    }
    if (levels_marked_) {
      // Only the height counts: the lines span the widget however far the view is panned sideways.
      for (const double level : {levels_marked_->x(), levels_marked_->y()}) {
        const double at = ToScreen(0, level).y();
        painter.drawLine(QPointF(0, at), QPointF(width(), at));
      }
    }
    if (!band_.isEmpty()) {
      QPolygonF shown;
      for (const QPointF& corner : band_) shown << ToScreen(corner.x(), corner.y());
      painter.drawPolygon(shown);
    }
    // The shape being dragged is already in widget coordinates and is drawn as it is, unlike the
    // marks above, which go through ToScreen.
    if (area_from_ && drawing_line_) painter.drawLine(*area_from_, area_to_);
    if (area_from_ && !drawing_line_) {
      painter.drawRect(QRectF(*area_from_, area_to_).normalized());
    }
  }
  if (hasFocus()) {
    // Drawn one pixel inside the edge, so that the pen of width 2 is not cut off.
    painter.setPen(QPen(palette().highlight().color(), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

// Needs frame_ to be set, as it is dereferenced at once; paintEvent checks that.
void DensityView::DrawFrame(QPainter& painter) const {
  const ReferenceFrame& frame = *frame_;
  const double pitch = std::fabs(frame.Pitch);
  const double level = frame.Level;
  const QRectF visible = VisibleRange();
  const auto line = [&](double a0, double u0, double a1, double u1) {
    painter.drawLine(ToScreen(a0, u0), ToScreen(a1, u1));
  };
  // The grid positions k * pitch (k = ±1 .. ±count) that lie between `low` and `high`, or
  // nothing when they would be too close to tell apart.
  const auto grid_steps = [&](Extended count, double low, double high, auto draw) {
    // True means there is nothing left to shade, so it is also the answer when no grid is wanted.
    // False tells the caller to shade the area instead.
    if (!make_mesh_ || count <= 0 || pitch == 0) return true;
    if (pitch * scale_ < kDensestGrid) return false;
    const double n = static_cast<double>(count);
    // Only steps near the visible range are walked, so a huge count costs no more than a small
    // one. With a pitch of 10 and 25 to 62 in sight, k runs from 3 to 6.
    const double first =
        std::max(1.0, std::ceil(std::min(std::fabs(low), std::fabs(high)) / pitch));
    const double last = std::min(n, std::floor(std::max(std::fabs(low), std::fabs(high)) / pitch));
    const bool straddles = low < 0 && high > 0;
    // When zero is in sight the walk starts at 1 and serves both sides: for -15 to 32 at pitch 10
    // it draws 10, -10, 20 and 30. Position 0 is left to the axis lines.
    for (double k = straddles ? 1 : first; k <= last; ++k) {
      const double at = k * pitch;
      if (at >= low && at <= high) draw(at);
      if (-at >= low && -at <= high) draw(-at);
    }
    return true;
  };
  // Unlike the pitch these keep their sign. The lines run from one half to its negative, and the
  // shaded rectangles are normalized, so a negative half covers the same area.
  const double half_x = frame.HalfX;
  const double half_y = frame.HalfY;
  QPen grid_pen(kGridColour, 1);
  grid_pen.setCosmetic(true);
  QPen axis_pen(kAxisColour, 1.5);
  axis_pen.setCosmetic(true);
  QPen centre_pen(kCentreColour, 1.5);
  centre_pen.setCosmetic(true);

  if (plane_ == Plane::kPlan) {
    painter.setPen(grid_pen);
    const bool across_drawn = grid_steps(frame.CountX, visible.left(), visible.right(),
                                         [&](double x) { line(x, -half_y, x, half_y); });
    // top() is the lower limit here, as grid_steps expects.
    const bool up_drawn = grid_steps(frame.CountY, visible.top(), visible.bottom(),
                                     [&](double y) { line(-half_x, y, half_x, y); });
    if (!across_drawn || !up_drawn) {
      // Too dense to draw line by line: the area the grid covers, shaded.
      painter.fillRect(QRectF(ToScreen(-half_x, half_y), ToScreen(half_x, -half_y)).normalized(),
                       kDenseGridColour);
    }
    painter.setPen(axis_pen);
    line(0, -half_y, 0, half_y);
    line(-half_x, 0, half_x, 0);
    painter.setPen(centre_pen);
    const QPointF centre = ToScreen(0, 0);
    // The circle's radius is one grid pitch, the same reach that the side views show as a line
    // from -pitch to pitch.
    const double radius = pitch * scale_;
    painter.drawEllipse(centre, radius, radius);
    // The pole stands on the origin: its foot, as a small cross.
    painter.drawLine(centre + QPointF(-4, -4), centre + QPointF(4, 4));
    painter.drawLine(centre + QPointF(-4, 4), centre + QPointF(4, -4));
    return;
  }
  // A side view: the frame's plane seen edge on at its level, the grid as ticks on it, the
  // circle edge on at Z = 0, and the pole from the origin up (or down) to the plane.
  const bool across_x = plane_ == Plane::kSideXZ;
  const double half = across_x ? half_x : half_y;
  const Extended count = across_x ? frame.CountX : frame.CountY;
  painter.setPen(grid_pen);
  const bool drawn = grid_steps(count, visible.left(), visible.right(), [&](double at) {
    const QPointF foot = ToScreen(at, level);
    // The ticks are 8 pixels tall at any zoom, and the shaded strip that replaces them has the
    // same height.
    painter.drawLine(foot + QPointF(0, -4), foot + QPointF(0, 4));
  });
  if (!drawn) {
    painter.fillRect(
        QRectF(ToScreen(-half, level) + QPointF(0, -4), ToScreen(half, level) + QPointF(0, 4))
            .normalized(),
        kDenseGridColour);
  }
  painter.setPen(axis_pen);
  line(-half, level, half, level);
  painter.setPen(centre_pen);
  line(-pitch, 0, pitch, 0);
  line(0, 0, 0, level);
}

void DensityView::DrawScaleBar(QPainter& painter) const {
  const double length = ScaleBarLength();
  const double pixels = length * scale_;
  // A length or scale out of range leaves the bar out rather than passing the painter unusable
  // coordinates.
  if (!std::isfinite(pixels) || pixels <= 0) return;
  const QPointF start(kMargin, height() - kMargin);
  const QPointF end = start + QPointF(pixels, 0);
  QPen pen(Qt::black, 2);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.drawLine(start, end);
  painter.drawLine(start, start + QPointF(0, -6));
  painter.drawLine(end, end + QPointF(0, -6));
  // The bar is at most about 120 pixels long, so the text gets at least 200 to keep a long number
  // from being cut.
  painter.drawText(QRectF(start + QPointF(0, -6 - fontMetrics().height()),
                          QSizeF(std::max(pixels, 200.0), fontMetrics().height())),
                   Qt::AlignLeft | Qt::AlignBottom, NumberText(length));
}

void DensityView::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch reports 120. A delta of 240 makes two steps, a factor of 1.25 * 1.25 =
  // 1.5625, and -120 zooms out by 0.8; the division drops the remainder.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) ZoomBy(std::pow(kZoomStep, steps), event->position());
  event->accept();
}

// This setter and the two below return early on an equal value, so that callers can set the marks
// again on each update without a repaint.
void DensityView::SetMarkedArea(const std::optional<QRectF>& area) {
  if (area == marked_) return;
  marked_ = area;
  update();
}

void DensityView::SetMarkedLevels(const std::optional<QPointF>& low_high) {
  if (low_high == levels_marked_) return;
  levels_marked_ = low_high;
  update();
}

void DensityView::SetMarkedBand(const QPolygonF& band) {
  if (band == band_) return;
  band_ = band;
  update();
}

void DensityView::mousePressEvent(QMouseEvent* event) {
  const Qt::KeyboardModifiers drawing = Qt::ShiftModifier | Qt::ControlModifier;
  if (event->button() == Qt::LeftButton && (event->modifiers() & drawing)) {
    // Shift wins when both keys are held. The choice is made at the press and kept until the
    // release, so letting go of the key midway does not change the shape.
    drawing_line_ = !(event->modifiers() & Qt::ShiftModifier);
    area_from_ = event->position();
    area_to_ = event->position();
  } else if (event->button() == Qt::LeftButton) {
    drag_from_ = event->position();
  }
  // Lets the zoom and pan keys work in the view that was just clicked.
  setFocus();
}

void DensityView::mouseMoveEvent(QMouseEvent* event) {
  if (area_from_) {
    area_to_ = event->position();
    update();
    return;
  }
  if (!drag_from_) return;
  const QPointF moved = event->position() - *drag_from_;
  // The start moves along with the mouse, so each event pans only by the distance since the last
  // one.
  drag_from_ = event->position();
  // Dragging right moves the centre left, which keeps the picture under the mouse: 30 pixels at
  // scale 2 are 15 units. The lower bound of 1 prevents a division by zero.
  PanBy(-moved.x() / std::max(width(), 1), moved.y() / std::max(height(), 1));
}

void DensityView::mouseReleaseEvent(QMouseEvent* event) {
  drag_from_.reset();
  if (!area_from_) return;
  const QPointF from = *area_from_;
  // Cleared before the signal goes out, so the dragged outline is already gone when receivers act
  // on it.
  area_from_.reset();
  update();
  if (from == event->position()) return;  // a click draws nothing
  if (drawing_line_) {
    emit LineDrawn(ToDrawing(from), ToDrawing(event->position()));
  } else {
    // Dragging towards any corner gives the same rectangle, with the lower height in top().
    emit AreaDrawn(QRectF(ToDrawing(from), ToDrawing(event->position())).normalized());
  }
}

void DensityView::mouseDoubleClickEvent(QMouseEvent*) { FitAll(); }

void DensityView::keyPressEvent(QKeyEvent* event) {
  const QPointF middle(width() / 2.0, height() / 2.0);
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomBy(kZoomStep, middle);
      break;
    case Qt::Key_Minus:
      // The inverse factor, 0.8, so that one step in and one step out return to the same scale.
      ZoomBy(1 / kZoomStep, middle);
      break;
    case Qt::Key_Left:
      PanBy(-kPanStep, 0);
      break;
    case Qt::Key_Right:
      PanBy(kPanStep, 0);
      break;
    case Qt::Key_Up:
      // The centre moves up, so the picture moves down.
      PanBy(0, kPanStep);
      break;
    case Qt::Key_Down:
      PanBy(0, -kPanStep);
      break;
    case Qt::Key_Home:
    case Qt::Key_0:
      FitAll();
      break;
    default:
      QWidget::keyPressEvent(event);
      // Leaves before accept() below, so that a key the base class has ignored can still reach the
      // parent widget.
      return;
  }
  event->accept();
}

}  // namespace pelmora
