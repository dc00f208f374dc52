// One view of the drawing: the density image of a summarised cloud along two axes, as the
// drawing will have them (flipped where the run flips), with the reference frame drawn over it
// as the run will write it, a scale bar, and pan and zoom by mouse and keys. It draws a raster
// of fixed size, so it redraws as fast for a hundred million points as for ten.
#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

#include "conversion/run/reference_frame.h"
#include "conversion/view/density_raster.h"

namespace pelmora {

class DensityView : public QWidget {
  Q_OBJECT

 public:
  // Which plane of the drawing the view shows: the plan X/Y, or a side X/Z or Y/Z.
  enum class Plane { kPlan, kSideXZ, kSideYZ };

  explicit DensityView(Plane plane, QWidget* parent = nullptr);

  Plane ViewedPlane() const { return plane_; }

  // The image to show: `raster` (unflipped, or nullptr for none) mirrored along the axes the run
  // flips. Fits the view to it when the view has not been panned or zoomed yet.
  void SetRaster(const DensityRaster* raster, bool flip_across, bool flip_up);
  // The frame the run will write, or none (a grid that is refused, a text that is not converted).
  void SetFrame(const std::optional<ReferenceFrame>& frame, bool make_mesh);

  // The part of the drawing in sight, in its coordinates (up is up).
  QRectF VisibleRange() const;
  // Shows the image and the frame whole.
  void FitAll();
  // Zooms by `factor` (>1 closer) about the point of the widget `at`.
  void ZoomBy(double factor, QPointF at);
  // Moves the drawing by a share of the view's width and height.
  void PanBy(double share_across, double share_up);

  // The scale bar's length in drawing units, as it is drawn now.
  double ScaleBarLength() const;

  // An area of the drawing outlined over the image (the shaping's box), or none; two heights
  // drawn across the view (its height range), or none; a band outlined (its section), or none.
  void SetMarkedArea(const std::optional<QRectF>& area);
  const std::optional<QRectF>& MarkedArea() const { return marked_; }
  void SetMarkedLevels(const std::optional<QPointF>& low_high);
  const std::optional<QPointF>& MarkedLevels() const { return levels_marked_; }
  void SetMarkedBand(const QPolygonF& band);
  const QPolygonF& MarkedBand() const { return band_; }

 signals:
  // A rectangle was dragged out with Shift held (a plain drag pans), or a line with Ctrl held,
  // in the drawing's coordinates.
  void AreaDrawn(const QRectF& area);
  void LineDrawn(const QPointF& from, const QPointF& to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointF ToScreen(double across, double up) const;
  QPointF ToDrawing(QPointF screen) const;
  QRectF ContentRange() const;  // the image's and the frame's union
  void DrawFrame(class QPainter& painter) const;
  void DrawScaleBar(class QPainter& painter) const;

  Plane plane_;
  // The image at full resolution and halved again and again (each pixel the sum of four), so
  // that a view smaller than the image shows every point: levels_[k] has 2^k cells a pixel.
  std::vector<QImage> levels_;
  double cell_ = 0;     // a cell's width in the drawing
  QRectF image_range_;  // where the full image lies in the drawing
  std::optional<ReferenceFrame> frame_;
  bool make_mesh_ = false;
  // The drawing's point at the widget's centre, and pixels per drawing unit.
  QPointF centre_;
  double scale_ = 1;
  bool moved_by_user_ = false;
  std::optional<QPointF> drag_from_;
  // A rectangle or a line being dragged out: where it began and where the mouse is, on the
  // widget.
  std::optional<QPointF> area_from_;
  bool drawing_line_ = false;
  QPointF area_to_;
  std::optional<QRectF> marked_;
  std::optional<QPointF> levels_marked_;
  QPolygonF band_;
};

}  // namespace pelmora
