// The shaping panel of the view window: pelmora-cli's shaping options as fields, typed as the
// command line takes them (a box is "XMIN,YMIN,ZMIN,XMAX,YMAX,ZMAX", an empty field is an option
// not given), so that "to DXF" writes with them the bytes pelmora-cli writes. The texts are read
// and checked by ReadShapingOptions alone.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <array>
#include <optional>

#include "conversion/shaping/shaping_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelmora {

class ShapingPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ShapingPanel(QWidget* parent = nullptr);

  // The options as typed: a field left empty (or blanks alone) is an option not given; a
  // field's text is taken without the blanks around it.
  shaping::ShapingOptionTexts Texts() const;
  // Whether any option is set: without one, "to DXF" is what it always was.
  bool AnySet() const;
  // Empties every field.
  void Clear();
  // What the last count found (empty: none, or the options changed since).
  void SetFigures(const QString& figures);
  QString Figures() const;

  // Fills the box's X and Y bounds with a rectangle of the file's coordinates (as drawn on the
  // plan, before the flips), written to `decimals` places; its Z bounds stay as they were.
  void SetBoxXy(const QRectF& area, int decimals);
  // The box's X and Y bounds in the file's coordinates, when all four are numbers.
  std::optional<QRectF> BoxXy() const;
  // The same for the height range (low, high) and the section's line, its width kept (0 when
  // none is typed).
  void SetZRange(double low, double high, int decimals);
  std::optional<QPointF> ZRangeValues() const;
  void SetSectionLine(const QPointF& from, const QPointF& to, int decimals);
  std::optional<std::array<double, 5>> SectionValues() const;  // X1, Y1, X2, Y2, WIDTH

  // The fields, for tests.
  QLineEdit* Box = nullptr;
  QLineEdit* ZRange = nullptr;
  QLineEdit* Section = nullptr;
  QCheckBox* Flatten = nullptr;
  QLineEdit* Thin = nullptr;
  QComboBox* ThinKeep = nullptr;  // the first (not given), the lowest, the highest
  QLineEdit* Every = nullptr;
  QLineEdit* MaxPoints = nullptr;
  QLineEdit* Origin = nullptr;
  QLineEdit* Scale = nullptr;
  QCheckBox* SwapXy = nullptr;
  QPushButton* Count = nullptr;

 signals:
  // Any field changed.
  void Changed();
  // The user asks how many points the options keep, and how large the DXF is.
  void CountAsked();

 private:
  QLabel* figures_ = nullptr;
};

}  // namespace pelmora
