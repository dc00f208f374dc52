// Placing windows on the screen: the layout is designed at 96 pixels per inch and scaled once
// to the screen's logical density; windows are centred in the work area of their screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace pelmora {

// The design density of every position and size of the window.
inline constexpr double kDesignDotsPerInch = 96.0;

// Logical density of `screen` over the design density; 1 without a screen.
double DensityScale(const QScreen* screen);

// A design length in pixels at `scale`, rounded to the nearest pixel.
int Scaled(int design_pixels, double scale);

// The top-left corner that centres a window of outer size `outer` in `work_area`: halves cut
// toward zero, and never left of or above the work area.
QPoint CentredTopLeft(const QRect& work_area, const QSize& outer);

// The available geometry (the screen minus panels) of the screen that holds `widget`.
QRect WorkAreaOf(const QWidget* widget);

}  // namespace pelmora
