#include "app/screen_layout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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

}  // namespace pelmora
