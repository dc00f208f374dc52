// The window "ビュー" driven as a user drives it: opened from the form on a loaded file, it
// shows the count, the extents and the size of the DXF "to DXF" then writes, follows the check
// boxes and the pitch without the file (which the test deletes), and pans and zooms by keys and
// mouse.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/form13.h"
#include "app/memo_edit.h"
#include "app/screen_layout.h"
#include "app/view/density_view.h"
#include "app/view/drawing_view_window.h"
#include "fake_dialogs.h"

namespace pelmora {
namespace {

// A cloud of metres around a scanner at the origin, with a point far out at (40, -30, 12).
const QByteArray kCloud =
    "ply\r\nformat ascii 1.0\r\nelement vertex 5\r\nproperty float x\r\nproperty float y\r\n"
    "property float z\r\nend_header\r\n1.5 2.25 0.5\r\n-3 4 1.125\r\n2 -1 -0.5\r\n"
    "40 -30 12\r\n0.001 0.002 0.003\r\n";

// How long an event waited for may take on a very busy machine before the test fails instead
// of hanging; what it waits for takes milliseconds.
constexpr int kPatienceMs = 60000;

}  // namespace

class DrawingViewTest : public QObject {
  Q_OBJECT

 private:
  QString WriteCloud(const QByteArray& bytes) {
    const QString path = dir_->filePath(QStringLiteral("scan.ply"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      qFatal("cannot write %s", qPrintable(path));
    }
    return path;
  }

  // Opens the view from the form's button; it has read the box once this returns.
  DrawingViewWindow* OpenView() {
    QTest::mouseClick(form_->ViewButton, Qt::LeftButton);
    DrawingViewWindow* view = form_->View();
    if (view != nullptr && !QTest::qWaitForWindowExposed(view)) return nullptr;
    return view;
  }

  void SetPitch(const QString& text) {
    form_->Edit1->selectAll();
    QTest::keyClicks(form_->Edit1, text);
  }

  // "to DXF", then the size of the drawing it wrote beside the cloud.
  qint64 ConvertedSize(const QString& cloud) {
    const QString dxf = QFileInfo(cloud).path() + QStringLiteral("/scan.dxf");
    QFile::remove(dxf);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    return QFileInfo(dxf).exists() ? QFileInfo(dxf).size() : -1;
  }

  static QString Line(const DrawingViewWindow& view, int index) {
    return view.Figures().split(QLatin1Char('\n')).value(index);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    form_ = std::make_unique<TForm13>(TFormatSettings{u'.'}, 1252);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    form_.reset();
    dialogs_.reset();
    dir_.reset();
  }

  void theButtonComesAfterTheSeedsControls() {
    const double scale = DensityScale(QGuiApplication::primaryScreen());
    QCOMPARE(form_->ViewButton->text(), QStringLiteral("ビュー"));
    QCOMPARE(form_->ViewButton->geometry(),
             QRect(Scaled(244, scale), Scaled(8, scale), Scaled(75, scale), Scaled(25, scale)));
    // Clear of the seed's controls.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form_->Button1, form_->Button2, form_->CheckBox1, form_->CheckBox2, form_->CheckBox3,
             form_->Edit1, form_->Label1, form_->Memo1}) {
      QVERIFY(!control->geometry().intersects(form_->ViewButton->geometry()));
    }
    QWidget* next = form_->Edit1->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    QCOMPARE(next, form_->ViewButton);
  }

  void showsTheFiguresAndFollowsTheChoicesWithoutTheFile() {
    const QString cloud = WriteCloud(kCloud);
    form_->OpenFile(cloud);
    DrawingViewWindow* view = OpenView();
    QVERIFY(view != nullptr);
    QCOMPARE(Line(*view, 0), QStringLiteral("5 点"));
    QCOMPARE(Line(*view, 1), QStringLiteral("X: -3 ～ 40"));
    // Y and Z as the drawing has them: flipped.
    QCOMPARE(Line(*view, 2), QStringLiteral("Y: -4 ～ 30"));
    QCOMPARE(Line(*view, 3), QStringLiteral("Z: -12 ～ 0.5"));

    // From here on the file is gone: everything comes from what the view kept.
    QVERIFY(QFile::remove(cloud));
    struct Step {
      QCheckBox* option;
      const char* pitch;
    };
    const Step steps[] = {{nullptr, "50.0"},         {form_->CheckBox1, "0.5"},
                          {form_->CheckBox2, "0.5"}, {form_->CheckBox3, "0.01"},
                          {form_->CheckBox1, "7"},   {form_->CheckBox3, "0.001"}};
    for (const Step& step : steps) {
      if (step.option != nullptr) step.option->toggle();
      SetPitch(QString::fromLatin1(step.pitch));
      // A grid of more than 100,000 lines is counted beside the window.
      QTRY_VERIFY_WITH_TIMEOUT(view->Preview().BytesKnown, kPatienceMs);
      const QString figures = view->Figures();
      const qint64 written = ConvertedSize(cloud);
      QCOMPARE(dialogs_->boxes.size() > 0, true);
      dialogs_->boxes.clear();
      QVERIFY2(written > 0, qPrintable(figures));
      QCOMPARE(qint64(view->Preview().Bytes), written);
      const QString size =
          QStringLiteral("DXF: %1 バイト")
              .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(written));
      QCOMPARE(figures.split(QLatin1Char('\n')).value(4), size);
      QCOMPARE(view->Preview().FlipsY, form_->CheckBox1->isChecked());
      QCOMPARE(view->Preview().MakesMesh, form_->CheckBox3->isChecked());
    }
    form_->CheckBox1->setChecked(false);
    QCOMPARE(Line(*view, 2), QStringLiteral("Y: -30 ～ 4"));  // Y no longer flipped

    // A pitch the run stops at says so, as the error box would, and draws no frame.
    SetPitch(QStringLiteral("0"));
    QCOMPARE(Line(*view, 4), QStringLiteral("0 による浮動小数点数除算."));
    QVERIFY(view->Preview().Outcome != ConversionOutcome::kWritten);
  }

  void aTextTheRunRefusesIsSaidSo() {
    QTest::keyClicks(form_->Memo1, QStringLiteral("hello"));
    DrawingViewWindow* view = OpenView();
    QVERIFY(view != nullptr);
    QCOMPARE(view->Figures(), QStringLiteral("対応していないファイル形式です．"));
  }

  void aChangedTextIsReadAgainOnRequest() {
    form_->OpenFile(WriteCloud(kCloud));
    DrawingViewWindow* view = OpenView();
    QVERIFY(view != nullptr);
    QVERIFY(!view->ReadAgain()->isVisible());
    form_->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->Memo1, QStringLiteral("100 200 300\r"));
    QVERIFY(view->ReadAgain()->isVisible());
    QCOMPARE(Line(*view, 0), QStringLiteral("5 点"));
    QTest::mouseClick(view->ReadAgain(), Qt::LeftButton);
    QCOMPARE(Line(*view, 0), QStringLiteral("6 点"));
    QCOMPARE(Line(*view, 1), QStringLiteral("X: -3 ～ 100"));
    QVERIFY(!view->ReadAgain()->isVisible());

    // A file loaded into the box replaces the text the view read.
    QByteArray other = kCloud;
    other.replace("element vertex 5", "element vertex 1");
    other.truncate(other.indexOf("end_header\r\n") + 12);
    other += "7 8 9\r\n";
    form_->OpenFile(WriteCloud(other));
    QVERIFY(view->ReadAgain()->isVisible());
    QTest::mouseClick(view->ReadAgain(), Qt::LeftButton);
    QCOMPARE(Line(*view, 0), QStringLiteral("1 点"));
    QCOMPARE(Line(*view, 1), QStringLiteral("X: 7 ～ 7"));
  }

  void keysAndMousePanAndZoom() {
    form_->OpenFile(WriteCloud(kCloud));
    DrawingViewWindow* view = OpenView();
    QVERIFY(view != nullptr);
    for (DensityView* plane : {view->Plan(), view->Side()}) {
      plane->setFocus();
      const QRectF fitted = plane->VisibleRange();
      QVERIFY(fitted.width() > 0 && fitted.height() > 0);
      const double bar = plane->ScaleBarLength();
      QTest::keyClick(plane, Qt::Key_Plus);
      const QRectF closer = plane->VisibleRange();
      QVERIFY(closer.width() < fitted.width());
      QVERIFY(qAbs(closer.center().x() - fitted.center().x()) < 1e-9 * fitted.width());
      QTest::keyClick(plane, Qt::Key_Right);
      QVERIFY(plane->VisibleRange().center().x() > closer.center().x());
      QTest::keyClick(plane, Qt::Key_Up);
      QVERIFY(plane->VisibleRange().center().y() > closer.center().y());
      for (int i = 0; i < 10; ++i) QTest::keyClick(plane, Qt::Key_Plus);
      QVERIFY(plane->ScaleBarLength() < bar);
      QTest::keyClick(plane, Qt::Key_Home);
      QCOMPARE(plane->VisibleRange(), fitted);
      QTest::keyClick(plane, Qt::Key_Minus);
      QVERIFY(plane->VisibleRange().width() > fitted.width());

      // Dragging moves the drawing with the mouse; the wheel zooms about the pointer.
      QTest::keyClick(plane, Qt::Key_Home);
      const QPoint middle = plane->rect().center();
      QTest::mousePress(plane, Qt::LeftButton, {}, middle);
      QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(40, 0)),
                       plane->mapToGlobal(QPointF(middle + QPoint(40, 0))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(plane, &move);
      QTest::mouseRelease(plane, Qt::LeftButton, {}, middle + QPoint(40, 0));
      QVERIFY(plane->VisibleRange().center().x() < fitted.center().x());
      QTest::keyClick(plane, Qt::Key_Home);
      const QPointF corner(plane->width() * 0.25, plane->height() * 0.25);
      QWheelEvent wheel(corner, plane->mapToGlobal(corner), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(plane, &wheel);
      const QRectF zoomed = plane->VisibleRange();
      QVERIFY(zoomed.width() < fitted.width());
      // The point under the pointer stays: the range shrank toward the top left.
      QVERIFY(zoomed.left() > fitted.left());
      QVERIFY(zoomed.right() < fitted.right());
      QVERIFY(zoomed.center().x() < fitted.center().x());
      QVERIFY(zoomed.center().y() > fitted.center().y());
    }
    // The side view of the other axis.
    view->SideChoice()->setCurrentIndex(1);
    QCOMPARE(view->Side()->ViewedPlane(), DensityView::Plane::kSideYZ);
    QVERIFY(view->Side()->VisibleRange().width() > 0);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<TForm13> form_;
};

}  // namespace pelmora

QTEST_MAIN(pelmora::DrawingViewTest)
#include "drawing_view_test.moc"
