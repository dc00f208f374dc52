// The window's controls, their captions and places at the screen's density, and the window
// centred on its screen and grown with the text box.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>
#include <limits>

#include "app/error_box.h"
#include "app/form13.h"
#include "app/memo_edit.h"
#include "app/qt_text.h"
#include "app/screen_layout.h"
#include "conversion/messages/user_texts.h"
#include "conversion/view/view_texts.h"

namespace pelmora {
namespace {

// Client size at the design density.
constexpr int kClientWidth = 325;
constexpr int kClientHeight = 261;

// Tahoma at 11 pixels (8 points at 96 dpi); Japanese captions come from Noto Sans CJK JP,
// which also stands in for Tahoma where that is missing.
QFont FormFont(double scale) {
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP"));
  QFont font(QStringLiteral("Tahoma"));
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(Scaled(11, scale));
  return font;
}

// A caption wider than its control (a fallback font for the Japanese captions is wider than
// Tahoma) is condensed just enough to show whole, rather than clipped.
QString Caption(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

void FitCaption(QAbstractButton* control) {
  const int needed = control->sizeHint().width();
  const int text = control->fontMetrics().horizontalAdvance(control->text());
  const int room = control->width() - (needed - text);
  if (needed <= control->width() || text <= 0 || room <= 0) return;
  QFont font = control->font();
  // Glyphs keep whole-pixel widths, so the stretch in proportion can leave a pixel or two over
  // (the Windows style's box takes more room): a little narrower until it fits.
  constexpr int kNarrowest = 50;
  for (int stretch = std::max(kNarrowest, 100 * room / text);; --stretch) {
    font.setStretch(stretch);
    control->setFont(font);
    if (control->sizeHint().width() <= control->width() || stretch <= kNarrowest) return;
  }
}

}  // namespace

void TForm13::LayOut() {
  const double scale = DensityScale(QGuiApplication::primaryScreen());
  setFont(FormFont(scale));
  // The design's size, and never smaller; a larger window gives the text box the room (a
  // window manager may offer its maximise button whatever the window says, as openbox does).
  resize(Scaled(kClientWidth, scale), Scaled(kClientHeight, scale));
  setMinimumSize(size());
  BuildControls(scale);
  memo_margins_ =
      QSize(width() - Memo1->x() - Memo1->width(), height() - Memo1->y() - Memo1->height());
}

// A window made larger than the design gives the room to the text box; the controls above it
// stay where they are.
void TForm13::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Memo1 == nullptr) return;
  Memo1->resize(std::max(width() - memo_margins_.width() - Memo1->x(), 0),
                std::max(height() - memo_margins_.height() - Memo1->y(), 0));
}

void TForm13::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred_ || event->spontaneous()) return;
  centred_ = true;
  CentreOnScreen();
}

// A window manager adds its frame only once the window is on the screen, so the first
// centring saw the inner size alone and put the frame half a title bar too high. The first
// move or paint that finds the frame there centres the window again, once, by its outer size.
bool TForm13::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (centred_ && !centred_by_frame_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Paint) &&
      !FrameMarginsOf(this).isNull()) {
    CentreOnScreen();
  }
  return handled;
}

// Centred by its outer size in the work area of its screen.
void TForm13::CentreOnScreen() {
  const QMargins frame = FrameMarginsOf(this);
  centred_by_frame_ = !frame.isNull();
  PlaceFramed(this, CentredTopLeft(WorkAreaOf(this), size().grownBy(frame)), frame, size());
}

void TForm13::BuildControls(double scale) {
  const auto place = [&](QWidget* control, const char* name, int left, int top, int width,
                         int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(Scaled(left, scale), Scaled(top, scale), Scaled(width, scale),
                         Scaled(height, scale));
  };
  const auto button = [&](const char* name, const QString& caption, int left) {
    auto* b = new QPushButton(caption, this);
    place(b, name, left, 8, 75, 25);
    b->setAutoDefault(true);  // a focused button is clicked by Enter as well as Space
    return b;
  };
  const auto check_box = [&](const char* name, const QString& caption, int left, int width) {
    auto* c = new QCheckBox(caption, this);
    place(c, name, left, 45, width, 17);
    c->setChecked(true);
    return c;
  };

  Button1 = button("Button1", QStringLiteral("Open PLY"), 8);

  Memo1 = new MemoEdit(this);
  place(Memo1, "Memo1", 8, 72, 311, 185);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);

  Button2 = button("Button2", QStringLiteral("to DXF"), 84);
  CheckBox1 = check_box("CheckBox1", Caption(texts::kFlipYCaption), 8, 56);
  CheckBox2 = check_box("CheckBox2", Caption(texts::kFlipZCaption), 89, 56);
  CheckBox3 = check_box("CheckBox3", Caption(texts::kMeshCaption), 165, 76);

  Edit1 = new QLineEdit(QStringLiteral("50.0"), this);
  place(Edit1, "Edit1", 247, 43, 50, 21);
  Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Edit1->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
  // Digits go straight into the box, never through a composition window.
  Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);

  Label1 = new QLabel(QStringLiteral("mm"), this);
  place(Label1, "Label1", 303, 46, 16, 13);

  // A static text is as wide as its text, as a label that sizes itself would be, and ends
  // inside the window's margin, where the text box ends.
  const int label_width = std::max(Label1->width(), Label1->sizeHint().width());
  const int memo_right = Memo1->x() + Memo1->width();
  Label1->setGeometry(std::min(Label1->x(), memo_right - label_width), Label1->y(), label_width,
                      Label1->height());
  for (QCheckBox* option : {CheckBox1, CheckBox2, CheckBox3}) FitCaption(option);

  QWidget::setTabOrder(Button1, Memo1);
  QWidget::setTabOrder(Memo1, Button2);
  QWidget::setTabOrder(Button2, CheckBox1);
  QWidget::setTabOrder(CheckBox1, CheckBox2);
  QWidget::setTabOrder(CheckBox2, CheckBox3);
  QWidget::setTabOrder(CheckBox3, Edit1);
  ViewButton = button("ViewButton", Caption(texts::kViewCaption), 244);  // app/view/
  QWidget::setTabOrder(Edit1, ViewButton);

  // A second action waits for the one under way: its click is not taken.
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (!Working()) RunGuarded(this, [this] { Button1Click(); });
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    if (!Working()) RunGuarded(this, [this] { Button2Click(); });
  });
  connect(ViewButton, &QPushButton::clicked, this, [this] {
    if (!Working()) RunGuarded(this, [this] { ShowView(); });
  });
  // Ctrl+O opens the dialog, as "Open PLY" does.
  auto* open = new QShortcut(QKeySequence::Open, this);
  connect(open, &QShortcut::activated, this, [this] {
    if (!Working()) RunGuarded(this, [this] { Button1Click(); });
  });
}

}  // namespace pelmora
