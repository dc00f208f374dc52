/*
 * Keeps the shaping options in the widgets themselves and turns them into two forms: raw texts for
 * the run and numbers for marks on the views. Texts passes on what was typed without judging it,
 * while BoxXy, ZRangeValues and SectionValues parse the same fields at each call and give nothing
 * until the numbers they need can be read. In the other direction, the setters write a drawn shape
 * into a field as text, which sets off the same signals as typing. Each change of an option clears
 * the figures, so SetFigures has to come after the last change.
 */
#include "app/view/shaping_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "conversion/view/view_texts.h"

namespace pelmora {
namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A field with nothing but blanks gives nullopt, not an empty string, since the run tells an
// option not given from one with a text. For example, "  5 " gives "5".
std::optional<std::u16string> TextOf(const QLineEdit* field) {
  const QString text = field->text().trimmed();
  if (text.isEmpty()) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
}

// The parts are placeholder text, which text() does not return: a Scale field showing a grey 1000
// is still an option not given.
QLineEdit* Field(QWidget* parent, const char* name, const char* parts) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setPlaceholderText(QString::fromLatin1(parts));
  return field;
}

}  // namespace

ShapingPanel::ShapingPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ShapingPanel"));
  Box = Field(this, "Box", "XMIN,YMIN,ZMIN,XMAX,YMAX,ZMAX");
  ZRange = Field(this, "ZRange", "Z0,Z1");
  Section = Field(this, "Section", "X1,Y1,X2,Y2,WIDTH");
  Flatten = new QCheckBox(ToQString(texts::kShapingFlatten), this);
  Flatten->setObjectName(QStringLiteral("Flatten"));
  Thin = Field(this, "Thin", "CELL");
  ThinKeep = new QComboBox(this);
  ThinKeep->setObjectName(QStringLiteral("ThinKeep"));
  // Texts and Clear go by the position in this list, 0 for the first, 1 for the lowest and 2 for
  // the highest, so a new order here must be followed there.
  ThinKeep->addItem(ToQString(texts::kShapingKeepFirst));
  ThinKeep->addItem(ToQString(texts::kShapingKeepLowest));
  ThinKeep->addItem(ToQString(texts::kShapingKeepHighest));
  Every = Field(this, "Every", "N");
  MaxPoints = Field(this, "MaxPoints", "N");
  Origin = Field(this, "Origin", "X,Y,Z");
  Scale = Field(this, "Scale", "1000");
  SwapXy = new QCheckBox(ToQString(texts::kShapingSwapXy), this);
  SwapXy->setObjectName(QStringLiteral("SwapXy"));
  auto* clear = new QPushButton(ToQString(texts::kShapingClear), this);
  clear->setObjectName(QStringLiteral("ClearShaping"));
  Count = new QPushButton(ToQString(texts::kShapingCount), this);
  Count->setObjectName(QStringLiteral("CountShaped"));
  figures_ = new QLabel(this);
  figures_->setObjectName(QStringLiteral("ShapedFigures"));
  figures_->setWordWrap(true);
  figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* hint = new QLabel(ToQString(texts::kShapingHint), this);
  hint->setWordWrap(true);

  // In the order the run applies them: crops, thinning, then the new coordinates.
  auto* form = new QFormLayout;
  form->addRow(ToQString(texts::kShapingBox), Box);
  form->addRow(ToQString(texts::kShapingZRange), ZRange);
  form->addRow(ToQString(texts::kShapingSection), Section);
  form->addRow(Flatten);
  form->addRow(ToQString(texts::kShapingThin), Thin);
  form->addRow(ToQString(texts::kShapingThinKeep), ThinKeep);
  form->addRow(ToQString(texts::kShapingEvery), Every);
  form->addRow(ToQString(texts::kShapingMaxPoints), MaxPoints);
  form->addRow(ToQString(texts::kShapingOrigin), Origin);
  form->addRow(ToQString(texts::kShapingScale), Scale);
  form->addRow(SwapXy);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Count);
  buttons->addWidget(clear);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(figures_);
  layout->addWidget(hint);
  layout->addStretch();

  // textChanged also fires for setText, unlike textEdited, so shapes filled in by the setters are
  // announced through Changed too.
  for (QLineEdit* field : {Box, ZRange, Section, Thin, Every, MaxPoints, Origin, Scale}) {
    connect(field, &QLineEdit::textChanged, this, &ShapingPanel::Changed);
  }
  for (QCheckBox* option : {Flatten, SwapXy}) {
    connect(option, &QCheckBox::toggled, this, &ShapingPanel::Changed);
  }
  connect(ThinKeep, &QComboBox::currentIndexChanged, this, &ShapingPanel::Changed);
  connect(clear, &QPushButton::clicked, this, &ShapingPanel::Clear);
  connect(Count, &QPushButton::clicked, this, &ShapingPanel::CountAsked);
  // Figures hold for the options they were counted with, so any change wipes them. SetFigures
  // itself changes no option and so does not set this off.
  connect(this, &ShapingPanel::Changed, figures_, &QLabel::clear);
}

shaping::ShapingOptionTexts ShapingPanel::Texts() const {
  shaping::ShapingOptionTexts texts;
  texts.Box = TextOf(Box);
  texts.ZRange = TextOf(ZRange);
  texts.Section = TextOf(Section);
  texts.Flatten = Flatten->isChecked();
  texts.Thin = TextOf(Thin);
  // The first point is the default: it is given only by leaving the choice as it is.
  if (ThinKeep->currentIndex() == 1) texts.ThinKeep = u"lowest";
  if (ThinKeep->currentIndex() == 2) texts.ThinKeep = u"highest";
  texts.Every = TextOf(Every);
  texts.MaxPoints = TextOf(MaxPoints);
  texts.Origin = TextOf(Origin);
  texts.Scale = TextOf(Scale);
  texts.SwapXy = SwapXy->isChecked();
  return texts;
}

// Asks whether something is given, not whether it is valid: "abc" in a field counts as set, and so
// does a choice in ThinKeep with Thin left empty.
bool ShapingPanel::AnySet() const {
  const shaping::ShapingOptionTexts t = Texts();
  return t.Box || t.ZRange || t.Section || t.Flatten || t.Thin || t.ThinKeep || t.Every ||
         t.MaxPoints || t.Origin || t.Scale || t.SwapXy;
}

// Each widget that really changes emits Changed by itself, so a listener may be called several
// times and see the panel half emptied on the way.
void ShapingPanel::Clear() {
  for (QLineEdit* field : {Box, ZRange, Section, Thin, Every, MaxPoints, Origin, Scale}) {
    field->clear();
  }
  Flatten->setChecked(false);
  SwapXy->setChecked(false);
  ThinKeep->setCurrentIndex(0);
}

void ShapingPanel::SetFigures(const QString& figures) { figures_->setText(figures); }

QString ShapingPanel::Figures() const { return figures_->text(); }

namespace {

// A coordinate to `decimals` places, with no "-0.00".
QString Coordinate(double value, int decimals) {
  // A small negative value can round to zero and keep its sign: -0.004 at 2 places gives "-0.00",
  // which reads back as zero and is written again as "0.00". QString::number writes a point
  // whatever the locale, which leaves the comma free to part the numbers.
  QString text = QString::number(value, 'f', decimals);
  if (text.toDouble() == 0) text = QString::number(0.0, 'f', decimals);
  return text;
}

// The field's `count` parts, or as many empty ones when it holds another count.
QStringList Parts(const QLineEdit* field, qsizetype count) {
  // Splitting an empty text gives one empty part, so an empty field also ends up with count empty
  // ones. A half-typed "1,2,3" in the box is dropped as a whole, since its parts cannot be matched
  // to the six places.
  QStringList parts = field->text().trimmed().split(QLatin1Char(','));
  if (parts.size() != count) parts = QStringList(count, QString());
  return parts;
}

// The numbers of the parts `at` of the field, when each is one.
template <std::size_t N>
std::optional<std::array<double, N>> Numbers(const QLineEdit* field, qsizetype count,
                                             const std::array<int, N>& at) {
  // The exact count is checked before any part is taken by its index, so each index in at must be
  // below count. Parts not named in at are never parsed and may be empty or no number.
  const QStringList parts = field->text().trimmed().split(QLatin1Char(','));
  if (parts.size() != count) return std::nullopt;
  std::array<double, N> numbers;
  for (std::size_t i = 0; i < N; ++i) {
    bool ok = false;
    numbers[i] = parts[at[i]].trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  return numbers;
}

}  // namespace

// Expects a rectangle with left and top as the smaller values, since they go to the minimum
// places. With the box at "0,0,5,9,9,8", an area from (1,3) to (2,4) at 1 place gives
// "1.0,3.0,5,2.0,4.0,8"; an empty box gives "1.0,3.0,,2.0,4.0,".
void ShapingPanel::SetBoxXy(const QRectF& area, int decimals) {
  QStringList parts = Parts(Box, 6);
  parts[0] = Coordinate(area.left(), decimals);
  parts[1] = Coordinate(area.top(), decimals);
  parts[3] = Coordinate(area.right(), decimals);
  parts[4] = Coordinate(area.bottom(), decimals);
  // Set as one text, so Changed comes at most once and no listener sees a box with only some of
  // its bounds replaced.
  Box->setText(parts.join(QLatin1Char(',')));
}

std::optional<QRectF> ShapingPanel::BoxXy() const {
  const auto bounds = Numbers(Box, 6, std::array{0, 1, 3, 4});
  if (!bounds) return std::nullopt;
  const auto [x0, y0, x1, y1] = *bounds;
  // Bounds typed the wrong way round still give a rectangle of positive size: x from 10 to 0
  // becomes 0 to 10. The field's text is left as typed.
  return QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
}

void ShapingPanel::SetZRange(double low, double high, int decimals) {
  ZRange->setText(Coordinate(low, decimals) + QLatin1Char(',') + Coordinate(high, decimals));
}

// The point is only a pair: x() is the first number and y() the second, in the order typed and not
// sorted.
std::optional<QPointF> ShapingPanel::ZRangeValues() const {
  const auto range = Numbers(ZRange, 2, std::array{0, 1});
  if (!range) return std::nullopt;
  return QPointF((*range)[0], (*range)[1]);
}

// The fifth part, the width, is carried over as typed. With no section there before, it stays
// empty and the text ends in a comma.
void ShapingPanel::SetSectionLine(const QPointF& from, const QPointF& to, int decimals) {
  QStringList parts = Parts(Section, 5);
  parts[0] = Coordinate(from.x(), decimals);
  parts[1] = Coordinate(from.y(), decimals);
  parts[2] = Coordinate(to.x(), decimals);
  parts[3] = Coordinate(to.y(), decimals);
  Section->setText(parts.join(QLatin1Char(',')));
}

std::optional<std::array<double, 5>> ShapingPanel::SectionValues() const {
  const auto line = Numbers(Section, 5, std::array{0, 1, 2, 3});
  if (!line) return std::nullopt;
  bool ok = false;
  // Index 4 exists because Numbers has already turned away any text without exactly five parts.
  // The width is read apart from the other four, so that a line just drawn, with no width yet,
  // still comes back, with 0 in its place.
  const double width = Section->text().trimmed().split(QLatin1Char(','))[4].trimmed().toDouble(&ok);
  return std::array{(*line)[0], (*line)[1], (*line)[2], (*line)[3], ok ? width : 0.0};
}

}  // namespace pelmora
