#include "app/screen_layout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace pelmora {

double DensityScale(const QScreen* screen) {
  if (screen == nullptr) return 1.0;
  const double dpi = screen->logicalDotsPerInch();
  return dpi > 0 ? dpi / kDesignDotsPerInch : 1.0;
}

int Scaled(int design_pixels, double scale) {
  return static_cast<int>(std::lround(design_pixels * scale));
}

QPoint CentredTopLeft(const QRect& work_area, const QSize& outer) {
  const int left = work_area.left() + (work_area.width() - outer.width()) / 2;
  const int top = work_area.top() + (work_area.height() - outer.height()) / 2;
  return {std::max(left, work_area.left()), std::max(top, work_area.top())};
}

QRect WorkAreaOf(const QWidget* widget) {
  const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins FrameMarginsOf(const QWidget* window) {
  // The window system's word first: the widget's own copy is renewed only when it moves.
  if (const QWindow* handle = window->windowHandle()) return handle->frameMargins();
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* model) {
  const QMargins own = FrameMarginsOf(window);
  if (!own.isNull() || model == nullptr) return own;
  return FrameMarginsOf(model->window());
}

FittedPlace FitInto(const QRect& work_area, const QMargins& frame, QPoint outer_top_left,
                    QSize inner) {
  const QSize room = work_area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
  inner = inner.boundedTo(room);
  const QSize outer = inner.grownBy(frame);
  const auto clamp_into = [](int at, int low, int length, int room_length) {
    return std::max(low, std::min(at, low + room_length - length));
  };
  outer_top_left = {
      clamp_into(outer_top_left.x(), work_area.left(), outer.width(), work_area.width()),
      clamp_into(outer_top_left.y(), work_area.top(), outer.height(), work_area.height())};
  return {outer_top_left, inner};
}

// Placed by its inner geometry, which means the same before and after the window manager
// frames the window; it keeps the inner area where it is put and draws the frame around it.
void PlaceFramed(QWidget* window, QPoint outer_top_left, const QMargins& frame, QSize inner) {
  // A layout's minimum must give way to the screen: squeezed beats cut off.
  window->setMinimumSize(window->minimumSize().boundedTo(inner));
  window->setGeometry(QRect(outer_top_left + QPoint(frame.left(), frame.top()), inner));
}

void KeepOnScreen(QWidget* window, const QWidget* model) {
  const QMargins frame = ExpectedFrameMargins(window, model);
  const QPoint outer_top_left = window->geometry().topLeft() - QPoint(frame.left(), frame.top());
  const FittedPlace place = FitInto(WorkAreaOf(window), frame, outer_top_left, window->size());
  PlaceFramed(window, place.outer_top_left, frame, place.inner);
}

}  // namespace pelmora
