// The window "ビュー" ("View"): the drawing "to DXF" would write from the box's text, before it
// is written. A plan view and a side view (X/Z or Y/Z) of the points' density with the reference
// frame over them, and the figures: points, extents, the DXF's size. It keeps a summary of the
// text, never its points, so a flip, the mesh box or the pitch changes it at once.
#pragma once

#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "conversion/run/conversion_options.h"
#include "conversion/view/cloud_summary.h"
#include "conversion/view/drawing_preview.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace pelmora {

class DensityView;
class ShapingPanel;

class DrawingViewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DrawingViewWindow(QWidget* parent = nullptr);
  ~DrawingViewWindow() override;

  // The summary of the box's text as it was read, or the fault that stopped the reading.
  void SetSummary(std::shared_ptr<const CloudSummary> summary);
  void SetFault(const std::u16string& message);
  bool HasSummary() const { return summary_ != nullptr; }

  // The choices of the form, as "to DXF" would take them now.
  void SetChoices(const ConversionOptions& options);

  // Whether the box's text has changed since it was read: says so, with the button that reads
  // it again.
  void SetOutdated(bool outdated);

  // What the figures say, line by line, and the views, for tests and screenshots.
  QString Figures() const;
  DensityView* Plan() const { return plan_; }
  DensityView* Side() const { return side_; }
  QComboBox* SideChoice() const { return side_choice_; }
  QPushButton* ReadAgain() const { return read_again_; }
  const DrawingPreview& Preview() const { return preview_; }
  // The shaping panel, shown by its button ("整形…"); "to DXF" takes its options.
  ShapingPanel* Shaping() const { return shaping_; }
  QPushButton* ShapingButton() const { return shaping_button_; }

 signals:
  // The user asks for the box's text to be read again.
  void ReadAgainAsked();

 private:
  void Update();
  void UpdateImages();
  // Counts a large frame's bytes on a thread of its own, the last count asked for alone going
  // on; its answer completes preview_ if the choices are still those it was asked for.
  void CountFrameBytes();
  void StopCounting();
  // The views show the box, the section's band and the height range the panel holds, where
  // their bounds are numbers; drawn on the views, they fill the panel's fields.
  void ShowShapingMarks();
  void TakeDrawnBox(const QRectF& area);
  void TakeDrawnSection(const QPointF& from, const QPointF& to);
  void TakeDrawnRange(const QRectF& area);

  std::shared_ptr<const CloudSummary> summary_;
  std::u16string fault_;         // the reading's fault, in place of a summary
  std::u16string choice_fault_;  // the pitch's fault, as "to DXF" would report it
  ConversionOptions options_;
  DrawingPreview preview_;
  bool images_flip_y_ = false;
  bool images_flip_z_ = false;
  bool images_made_ = false;
  std::thread counting_;
  std::atomic<bool> stop_counting_{false};
  std::uint64_t previews_made_ = 0;  // tells a count's answer from an older one's

  QLabel* figures_ = nullptr;
  QLabel* outdated_ = nullptr;
  QPushButton* read_again_ = nullptr;
  QComboBox* side_choice_ = nullptr;
  DensityView* plan_ = nullptr;
  DensityView* side_ = nullptr;
  QPushButton* shaping_button_ = nullptr;
  ShapingPanel* shaping_ = nullptr;
};

}  // namespace pelmora
