// The shaping panel of the view window, driven as a user drives it: options typed into it make
// "to DXF" write the very bytes pelmora-cli writes with the same options on the same file (the
// built pelmora-cli is run beside it), a bad value says the command line's usage error and
// writes nothing, an empty panel leaves the drawing as it always was, and a box dragged out on
// the plan fills the box's X and Y.
#include "app/view/shaping_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/form13.h"
#include "app/view/density_view.h"
#include "app/view/drawing_view_window.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/user_texts.h"
#include "fake_dialogs.h"

namespace pelmora {
namespace {

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A seven-line cloud of `points` vertices over some metres, several to a thinning cube of 0.5,
// with coordinates of a few decimals (texts that origin and scale must rewrite exactly): far from
// the origin, as a survey's are, or beside it (the frame no larger than the cloud, for drawing
// on the views over the points).
QByteArray Cloud(int points, bool far = true) {
  QByteArray bytes = "ply\r\nformat ascii 1.0\r\nelement vertex " + QByteArray::number(points) +
                     "\r\nproperty float x\r\nproperty float y\r\nproperty float z\r\n"
                     "end_header\r\n";
  for (int i = 0; i < points; ++i) {
    bytes += (far ? "50012" : "") + QByteArray::number((i * 37) % 100 / 10.0, 'f', 3) + " -" +
             QByteArray::number((far ? 1000 : 0) + (i * 7919) % 800 / 100.0, 'f', 2) + " " +
             QByteArray::number((i * 13) % 97 / 10.0, 'f', 1) + "\r\n";
  }
  return bytes;
}

// The panel's fields a row sets, by object name; "Flatten", "SwapXy" are checked by "1",
// "ThinKeep" takes "lowest" or "highest".
using PanelTexts = QList<std::pair<QString, QString>>;

}  // namespace

class ShapingPanelTest : public QObject {
  Q_OBJECT

 private:
  // Runs pelmora-cli with `arguments` in the C locale; its exit status.
  static int RunCli(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    process.setProcessEnvironment(environment);
    process.start(PELMORA_CLI, arguments);
    if (!process.waitForFinished(60000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      qFatal("cannot write %s", qPrintable(path));
    }
    return path;
  }

  // Opens `path`, then the view and its shaping panel from their buttons.
  ShapingPanel* OpenPanel(const QString& path) {
    form_->OpenFile(path);
    QTest::mouseClick(form_->ViewButton, Qt::LeftButton);
    DrawingViewWindow* view = form_->View();
    if (view == nullptr || !QTest::qWaitForWindowExposed(view)) return nullptr;
    QTest::mouseClick(view->ShapingButton(), Qt::LeftButton);
    return view->Shaping()->isVisible() ? view->Shaping() : nullptr;
  }

  // Where the view shows the drawing's point (across, up).
  static QPoint OnScreen(const DensityView* view, double across, double up) {
    const QRectF shown = view->VisibleRange();
    const double pixel = shown.width() / view->width();
    return QPoint(int(std::lround((across - shown.left()) / pixel)),
                  int(std::lround((shown.bottom() - up) / pixel)));
  }

  static void Fill(ShapingPanel& panel, const PanelTexts& texts) {
    for (const auto& [name, text] : texts) {
      if (name == "Flatten" || name == "SwapXy") {
        panel.findChild<QCheckBox*>(name)->setChecked(true);
      } else if (name == "ThinKeep") {
        panel.ThinKeep->setCurrentIndex(text == "lowest" ? 1 : 2);
      } else {
        QLineEdit* field = panel.findChild<QLineEdit*>(name);
        QVERIFY2(field != nullptr, qPrintable(name));
        field->setFocus();
        QTest::keyClicks(field, text);
      }
    }
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<TForm13> form_;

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

  // The options typed into the panel give the bytes pelmora-cli gives with them: crops,
  // thinning (also those that read the text twice), new coordinates; and with none typed, or all
  // cleared again, the bytes of a plain run.
  void toDxfWritesWhatTheCommandLineWrites_data() {
    QTest::addColumn<PanelTexts>("panel");
    QTest::addColumn<QStringList>("options");  // pelmora-cli's
    QTest::addColumn<bool>("clearFirst");      // the fields filled, then "すべて消す"
    QTest::addColumn<QString>("closed");       // then the panel or the view closed, or ""
    QTest::newRow("box, thin, origin")
        << PanelTexts{{"Box", "500121,-1006.5,,500128.5,,8"},
                      {"Thin", "0.5"},
                      {"Origin", "500000,-1000,0"}}
        << QStringList{"--box",         "500121,-1006.5,,500128.5,,8", "--thin", "0.5", "--origin",
                       "500000,-1000,0"}
        << false << "";
    QTest::newRow("z-range flattened, every, scale, swap")
        << PanelTexts{{"ZRange", "2,6.5"},
                      {"Flatten", "1"},
                      {"Every", "3"},
                      {"Scale", "0.001"},
                      {"SwapXy", "1"}}
        << QStringList{"--z-range", "2,6.5",   "--flatten", "--every",
                       "3",         "--scale", "0.001",     "--swap-xy"}
        << false << "";
    QTest::newRow("section, thin keeping the lowest (read twice)")
        << PanelTexts{{"Section", "500120,-1004,500129,-1002,3"},
                      {"Thin", "1"},
                      {"ThinKeep", "lowest"}}
        << QStringList{"--section", "500120,-1004,500129,-1002,3", "--thin", "1", "--thin-keep",
                       "lowest"}
        << false << "";
    QTest::newRow("max points (read twice)")
        << PanelTexts{{"MaxPoints", "40"}} << QStringList{"--max-points", "40"} << false << "";
    QTest::newRow("nothing typed") << PanelTexts{} << QStringList{} << false << "";
    QTest::newRow("all cleared again")
        << PanelTexts{{"Box", "1,2,3,4,5,6"}, {"SwapXy", "1"}, {"ThinKeep", "highest"}}
        << QStringList{} << true << "";
    // Options out of sight write nothing of themselves: the window shows what "to DXF" uses.
    QTest::newRow("panel closed") << PanelTexts{{"Box", "1,2,3,4,5,6"}, {"Every", "2"}}
                                  << QStringList{} << false << "panel";
    QTest::newRow("view closed") << PanelTexts{{"Box", "1,2,3,4,5,6"}, {"Every", "2"}}
                                 << QStringList{} << false << "view";
  }
  void toDxfWritesWhatTheCommandLineWrites() {
    QFETCH(PanelTexts, panel);
    QFETCH(QStringList, options);
    QFETCH(bool, clearFirst);
    QFETCH(QString, closed);
    const QString cloud = WriteFile("scan.ply", Cloud(3000));
    ShapingPanel* shaping = OpenPanel(cloud);
    QVERIFY(shaping != nullptr);
    Fill(*shaping, panel);
    if (clearFirst)
      QTest::mouseClick(shaping->findChild<QPushButton*>("ClearShaping"), Qt::LeftButton);
    // "数える" reads the box as "to DXF" would and writes nothing.
    QTest::mouseClick(shaping->Count, Qt::LeftButton);
    QVERIFY(dialogs_->boxes.isEmpty());
    QVERIFY(!QFile::exists(dir_->filePath("scan.dxf")));
    const QString figures = shaping->Figures();
    if (closed == "panel") QTest::mouseClick(form_->View()->ShapingButton(), Qt::LeftButton);
    if (closed == "view") form_->View()->close();
    // The panel is locked while the run reads its options.
    bool panel_enabled_while_working = true;
    form_->SetWorkObserver([&] { panel_enabled_while_working = shaping->isEnabled(); });
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, Q(texts::kDxfWritten));
    QVERIFY(!panel_enabled_while_working);
    QVERIFY(shaping->isEnabled());

    const QString cli_dxf = dir_->filePath("cli.dxf");
    QCOMPARE(RunCli(options + QStringList{"-q", "-o", cli_dxf, cloud}), 0);
    const QByteArray expected = ReadAll(cli_dxf);
    QVERIFY(expected.startsWith("  0\r\nSECTION\r\n"));
    const QByteArray written = ReadAll(dir_->filePath("scan.dxf"));
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    // The count said what the drawing holds.
    if (!closed.isEmpty()) return;
    const QString kept =
        QLocale(QLocale::English).toString(qlonglong(expected.count("\r\nPOINT\r\n")));
    QCOMPARE(figures,
             QStringLiteral("3,000 点のうち %1 点，DXF: %2 バイト")
                 .arg(kept, QLocale(QLocale::English).toString(qlonglong(expected.size()))));
    if (!options.isEmpty()) {  // the options made a difference
      QCOMPARE(RunCli({"-q", "-o", cli_dxf, cloud}), 0);
      QVERIFY(ReadAll(cli_dxf) != written);
    }
    // Converting again (the thinning starting afresh) gives the same bytes.
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QVERIFY(ReadAll(dir_->filePath("scan.dxf")) == expected);
    // A changed option makes the count's figures go.
    QTest::keyClicks(shaping->Every, "2");
    QCOMPARE(shaping->Figures(), QString());
  }

  // A bad value, or options that mean nothing together, shows the command line's usage error in
  // the window's message box and writes nothing: the old DXF stays as it was.
  void aBadValueWritesNothing_data() {
    QTest::addColumn<PanelTexts>("panel");
    QTest::addColumn<QString>("message");
    QTest::newRow("a minimum above its maximum")
        << PanelTexts{{"Box", "5,,,1,,"}}
        << Q(texts::ShapingOptionError(u"--box", texts::ShapingMinAboveMax(u"X")));
    QTest::newRow("not a number") << PanelTexts{{"Thin", "abc"}}
                                  << Q(texts::ShapingOptionError(u"--thin",
                                                                 texts::ShapingNotANumber(u"abc")));
    QTest::newRow("too few parts")
        << PanelTexts{{"Origin", "1,2"}}
        << Q(texts::ShapingOptionError(u"--origin", texts::ShapingPartCount(3)));
    QTest::newRow("a keeper without thinning")
        << PanelTexts{{"ThinKeep", "lowest"}}
        << Q(texts::ShapingOptionError(u"--thin-keep", texts::ShapingNeedsOption(u"--thin")));
    QTest::newRow("flatten without a slice")
        << PanelTexts{{"Flatten", "1"}}
        << Q(texts::ShapingOptionError(u"--flatten", texts::kShapingFlattenNeedsSlice));
  }
  void aBadValueWritesNothing() {
    QFETCH(PanelTexts, panel);
    QFETCH(QString, message);
    const QString cloud = WriteFile("scan.ply", Cloud(50));
    const QString dxf = WriteFile("scan.dxf", "old DXF");
    ShapingPanel* shaping = OpenPanel(cloud);
    QVERIFY(shaping != nullptr);
    Fill(*shaping, panel);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, Q(DisplayedMessage(message.toStdU16String())));
    QCOMPARE(ReadAll(dxf), QByteArray("old DXF"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"scan.dxf", "scan.ply"}));
  }

  // A rectangle dragged out on the plan with Shift held fills the box's X and Y in the file's
  // coordinates (the plan has Y flipped) and keeps its Z; the plan outlines the box. A plain
  // drag still pans and fills nothing.
  void aBoxDrawnOnThePlanFillsTheBox() {
    const QString cloud = WriteFile("scan.ply", Cloud(3000, false));
    ShapingPanel* shaping = OpenPanel(cloud);
    QVERIFY(shaping != nullptr);
    QTest::keyClicks(shaping->Box, ",,1,,,5");
    DensityView* plan = form_->View()->Plan();
    // Over the points: x from 0 to 9.9, y (flipped) from 0 to 7.99.
    const QPoint from = OnScreen(plan, 2, 6);
    const QPoint to = OnScreen(plan, 8, 1.5);
    const QRectF visible = plan->VisibleRange();
    QTest::mousePress(plan, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(plan, to);
    QTest::mouseRelease(plan, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(shaping->Box->text(), QStringLiteral(",,1,,,5"));
    plan->FitAll();
    const QRectF shown = plan->VisibleRange();
    QTest::mousePress(plan, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(plan, to);
    QTest::mouseRelease(plan, Qt::LeftButton, Qt::ShiftModifier, to);
    Q_UNUSED(visible);
    const QStringList parts = shaping->Box->text().split(',');
    QCOMPARE(parts.size(), 6);
    QCOMPARE(parts[2], QStringLiteral("1"));
    QCOMPARE(parts[5], QStringLiteral("5"));
    const double pixel = shown.width() / plan->width();
    const auto near = [pixel](double value, double expected) {
      return std::abs(value - expected) <= 2 * pixel;
    };
    // The drawing's X across and Y up; the file's Y is the drawing's, negated.
    const double x0 = shown.left() + from.x() * pixel;
    const double x1 = shown.left() + to.x() * pixel;
    const double drawn_y_high = shown.bottom() - from.y() * pixel;
    const double drawn_y_low = shown.bottom() - to.y() * pixel;
    QVERIFY2(near(parts[0].toDouble(), x0), qPrintable(parts.join(',')));
    QVERIFY2(near(parts[3].toDouble(), x1), qPrintable(parts.join(',')));
    QVERIFY2(near(parts[1].toDouble(), -drawn_y_high), qPrintable(parts.join(',')));
    QVERIFY2(near(parts[4].toDouble(), -drawn_y_low), qPrintable(parts.join(',')));
    QVERIFY(parts[0].toDouble() < parts[3].toDouble());
    QVERIFY(parts[1].toDouble() < parts[4].toDouble());
    QVERIFY(plan->MarkedArea().has_value());
    QVERIFY(std::abs(plan->MarkedArea()->left() - parts[0].toDouble()) < 1e-9);

    // The box drawn converts as pelmora-cli converts with it.
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.last().text, Q(texts::kDxfWritten));
    const QString cli_dxf = dir_->filePath("cli.dxf");
    QCOMPARE(RunCli({"--box", shaping->Box->text(), "-q", "-o", cli_dxf, cloud}), 0);
    const QByteArray written = ReadAll(dir_->filePath("scan.dxf"));
    QVERIFY(written == ReadAll(cli_dxf));
    const qsizetype kept = written.count("\r\nPOINT\r\n");
    QVERIFY2(kept > 100 && kept < 3000, qPrintable(QString::number(kept)));
  }

  // A height range dragged out on the side view with Shift held fills the range (the side view
  // has Z flipped), and a line dragged on the plan with Ctrl held fills the section's line,
  // keeping the width typed; the views mark both, and they convert as pelmora-cli converts.
  void aRangeAndASectionDrawnOnTheViews() {
    const QString cloud = WriteFile("scan.ply", Cloud(3000, false));
    ShapingPanel* shaping = OpenPanel(cloud);
    QVERIFY(shaping != nullptr);
    DensityView* side = form_->View()->Side();
    DensityView* plan = form_->View()->Plan();
    const auto drawing_point = [](DensityView* view, QPoint at) {
      const QRectF shown = view->VisibleRange();
      const double pixel = shown.width() / view->width();
      return QPointF(shown.left() + at.x() * pixel, shown.bottom() - at.y() * pixel);
    };
    const auto near = [](DensityView* view, double value, double expected) {
      return std::abs(value - expected) <= 2 * view->VisibleRange().width() / view->width();
    };

    // Over the points: z (flipped) from -9.6 to 0.
    const QPoint top = OnScreen(side, 3, -2);
    const QPoint low = OnScreen(side, 6, -7);
    QTest::mousePress(side, Qt::LeftButton, Qt::ShiftModifier, top);
    QTest::mouseMove(side, low);
    QTest::mouseRelease(side, Qt::LeftButton, Qt::ShiftModifier, low);
    const QStringList range = shaping->ZRange->text().split(',');
    QCOMPARE(range.size(), 2);
    QVERIFY2(near(side, range[0].toDouble(), -drawing_point(side, top).y()),
             qPrintable(range.join(',')));
    QVERIFY2(near(side, range[1].toDouble(), -drawing_point(side, low).y()),
             qPrintable(range.join(',')));
    QVERIFY(range[0].toDouble() < range[1].toDouble());
    QVERIFY(side->MarkedLevels().has_value());
    QVERIFY(std::abs(side->MarkedLevels()->x() + range[0].toDouble()) < 1e-9);

    QTest::keyClicks(shaping->Section, ",,,,2");
    const QPoint from = OnScreen(plan, 1, 1);
    const QPoint to = OnScreen(plan, 9, 7);
    QTest::mousePress(plan, Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(plan, to);
    QTest::mouseRelease(plan, Qt::LeftButton, Qt::ControlModifier, to);
    const QStringList section = shaping->Section->text().split(',');
    QCOMPARE(section.size(), 5);
    QVERIFY(near(plan, section[0].toDouble(), drawing_point(plan, from).x()));
    QVERIFY(near(plan, section[1].toDouble(), -drawing_point(plan, from).y()));
    QVERIFY(near(plan, section[2].toDouble(), drawing_point(plan, to).x()));
    QVERIFY(near(plan, section[3].toDouble(), -drawing_point(plan, to).y()));
    QCOMPARE(section[4], QStringLiteral("2"));
    QCOMPARE(plan->MarkedBand().size(), 4);
    QVERIFY(shaping->Box->text().isEmpty());  // the box was not drawn

    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.last().text, Q(texts::kDxfWritten));
    const QString cli_dxf = dir_->filePath("cli.dxf");
    QCOMPARE(RunCli({"--z-range", shaping->ZRange->text(), "--section", shaping->Section->text(),
                     "-q", "-o", cli_dxf, cloud}),
             0);
    const QByteArray written = ReadAll(dir_->filePath("scan.dxf"));
    QVERIFY(written == ReadAll(cli_dxf));
    const qsizetype kept = written.count("\r\nPOINT\r\n");
    QVERIFY2(kept > 20 && kept < 3000, qPrintable(QString::number(kept)));
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::ShapingPanelTest)
#include "shaping_panel_test.moc"
