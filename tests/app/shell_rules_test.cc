// The application shell's rules on their own: the title from the executable's name, the error
// box's full stop, centring in a work area, and the real message boxes with their keys.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/application_title.h"
#include "app/error_box.h"
#include "app/screen_layout.h"
#include "app/user_dialogs.h"
#include "conversion/errors.h"

namespace pelmora {

class ShellRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void titleFromExecutablePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("the program") << "/usr/local/bin/Pelmora"
                                 << "Pelmora";
    QTest::newRow("capitals after the first") << "/opt/PELMORA"
                                              << "Pelmora";
    QTest::newRow("first letter kept small") << "/opt/pelMora"
                                             << "pelmora";
    QTest::newRow("cut at the first dot") << "/x/Pel.Mora.exe"
                                          << "Pel";
    QTest::newRow("dots in folders do not count") << "/a.b/c.d/Tool"
                                                  << "Tool";
    QTest::newRow("no folder") << "Pelmora.bin"
                               << "Pelmora";
    QTest::newRow("non-ASCII lower-cased") << "/x/ÄÖÜ"
                                           << "Äöü";
    QTest::newRow("name begins with a dot") << "/x/.hidden"
                                            << "";
    QTest::newRow("first character outside the BMP")
        << QString::fromUtf8("/x/𝐀BC") << QString::fromUtf8("𝐀bc");
  }
  void titleFromExecutablePath() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleFromExecutablePath(path), title);
  }

  void errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ideograph") << "0 による浮動小数点数除算"
                               << "0 による浮動小数点数除算.";
    QTest::newRow("full-width full stop") << "終わり．"
                                          << "終わり．.";
    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("digit") << "code 5"
                           << "code 5.";
    QTest::newRow("slash, just above the full stop") << "a/"
                                                     << "a/.";
    QTest::newRow("full stop") << "done."
                               << "done.";
    QTest::newRow("blank") << "開けません。 "
                           << "開けません。 ";
    QTest::newRow("hyphen, just below the full stop") << "a-"
                                                      << "a-";
    QTest::newRow("closing parenthesis") << "(x)"
                                         << "(x)";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("exclamation mark") << "a!"
                                      << "a!";
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
  }

  void centredTopLeft_data() {
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("even room") << QRect(0, 0, 1000, 800) << QSize(400, 300) << QPoint(300, 250);
    QTest::newRow("odd room cut toward zero")
        << QRect(0, 0, 1001, 801) << QSize(400, 300) << QPoint(300, 250);
    QTest::newRow("work area beside a panel")
        << QRect(64, 32, 1000, 800) << QSize(400, 300) << QPoint(364, 282);
    QTest::newRow("window larger than the work area")
        << QRect(10, 20, 300, 200) << QSize(400, 300) << QPoint(10, 20);
    QTest::newRow("second monitor")
        << QRect(1920, 0, 1280, 1024) << QSize(341, 300) << QPoint(2389, 362);
  }
  void centredTopLeft() {
    QFETCH(QRect, workArea);
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CentredTopLeft(workArea, outer), topLeft);
  }

  // The real boxes: title, text, one default "OK", the icon; Enter, Escape and the close
  // button each dismiss them.
  void realBoxes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("dismissal");  // 0 Enter, 1 Escape, 2 close
    QTest::newRow("message, Enter") << false << 0;
    QTest::newRow("message, Escape") << false << 1;
    QTest::newRow("message, close") << false << 2;
    QTest::newRow("error, Enter") << true << 0;
    QTest::newRow("error, Escape") << true << 1;
  }
  void realBoxes() {
    QFETCH(bool, error);
    QFETCH(int, dismissal);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Question;
    QStringList buttons;
    bool ok_is_default = false;
    bool centred = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      ok_is_default = box->defaultButton() != nullptr && box->defaultButton()->text() == "OK";
      centred = box->pos() == CentredTopLeft(WorkAreaOf(&owner), box->frameGeometry().size());
      if (dismissal == 2) {
        box->close();
      } else {
        QTest::keyClick(box, dismissal == 0 ? Qt::Key_Return : Qt::Key_Escape);
      }
    });
    if (error) {
      ShowException(&owner, QStringLiteral("0 による浮動小数点数除算"));
    } else {
      Dialogs().ShowMessage(&owner, ApplicationTitle(),
                            QStringLiteral("DXF ファイルを作成しました．"));
    }
    // Reaching here at all means the box was dismissed.
    QCOMPARE(title, ApplicationTitle());
    QCOMPARE(text, error ? QStringLiteral("0 による浮動小数点数除算.")
                         : QStringLiteral("DXF ファイルを作成しました．"));
    QCOMPARE(icon, error ? QMessageBox::Critical : QMessageBox::NoIcon);
    QCOMPARE(buttons, QStringList{"OK"});
    QVERIFY(ok_is_default);
    QVERIFY(centred);
  }

  void applicationTitleOfThisProgram() {
    QCOMPARE(ApplicationTitle(), QStringLiteral("shell_rules_test"));  // first letter as it is
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::ShellRulesTest)
#include "shell_rules_test.moc"
