// Placing windows on the screen: the layout is designed at 96 pixels per inch and scaled once
// to the screen's logical density; windows are centred in the work area of their screen.
#pragma once

#include <QMargins>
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

// The frame a window manager put around `window`; none before the window is on the screen.
QMargins FrameMarginsOf(const QWidget* window);

// The frame of a window about to be shown: its own once it has one, else that of `model` (a
// window of the same application, framed by the same window manager), else none.
QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* model);

// Where a window of inner size `inner` and frame `frame` goes so that all of it lies in
// `work_area`: the inner size cut to what fits, the frame's top-left moved from `outer_top_left`
// no further than it must. Returns the frame's top-left and the inner size.
struct FittedPlace {
  QPoint outer_top_left;
  QSize inner;
};
FittedPlace FitInto(const QRect& work_area, const QMargins& frame, QPoint outer_top_left,
                    QSize inner);

// Gives `window` the inner size `inner` and puts the top-left of its frame `frame` (its own or
// the one it is expected to get) at `outer_top_left`.
void PlaceFramed(QWidget* window, QPoint outer_top_left, const QMargins& frame, QSize inner);

// Keeps a window that is being shown whole on its screen's work area: smaller if it must be,
// moved in if it sticks out. `model` as for ExpectedFrameMargins.
void KeepOnScreen(QWidget* window, const QWidget* model);

}  // namespace pelmora
