// The application shell's rules on their own: the title from the executable's name, the error
// box's full stop, centring and fitting in a work area, and the real message boxes and file
// dialog with their keys and filters. Also run at a scale of 2, where the dialogs must shrink
// to stay on the screen.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "app/application_title.h"
#include "app/error_box.h"
#include "app/screen_layout.h"
#include "app/terminal_answers.h"
#include "app/user_dialogs.h"
#include "conversion/messages/errors.h"

namespace pelmora {

class ShellRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows pin the order of the steps: folders are dropped first, then the name is cut at its
  // first dot, then everything after the first character is lower-cased. So "/x/Pel.Mora.exe"
  // gives "Pel", and a name that begins with a dot leaves nothing.
  void titleFromExecutablePath_data() {
    // QFETCH finds a column by this name and needs the same type, so a change here must be made in
    // the test slot too.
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
    // In a QString this first letter is a surrogate pair of two code units; both must come through
    // unchanged while "BC" becomes "bc".
    QTest::newRow("first character outside the BMP")
        << QString::fromUtf8("/x/𝐀BC") << QString::fromUtf8("𝐀bc");
  }
  void titleFromExecutablePath() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleFromExecutablePath(path), title);
  }

  // The last character decides, by its code compared with that of the full stop, U+002E. Above it
  // a full stop is added, as after "/" (U+002F) and even after the full-width stop (U+FF0E); at or
  // below it, as with "-" (U+002D) or a blank, the text stays as it is. An empty text stays empty.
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

  // The expected corner is the work area's own corner plus half the spare room, and never less
  // than that corner.
  void centredTopLeft_data() {
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("even room") << QRect(0, 0, 1000, 800) << QSize(400, 300) << QPoint(300, 250);
    // The spare room is 601 by 501, and halving gives 300 and 250 with the remainders dropped.
    QTest::newRow("odd room cut toward zero")
        << QRect(0, 0, 1001, 801) << QSize(400, 300) << QPoint(300, 250);
    QTest::newRow("work area beside a panel")
        << QRect(64, 32, 1000, 800) << QSize(400, 300) << QPoint(364, 282);
    // The spare room is negative, 300 - 400 = -100, so the window goes to the work area's corner,
    // which keeps its top left in view.
    QTest::newRow("window larger than the work area")
        << QRect(10, 20, 300, 200) << QSize(400, 300) << QPoint(10, 20);
    // 1280 - 341 = 939, half of it 469, and 1920 + 469 = 2389; downwards (1024 - 300) / 2 = 362.
    QTest::newRow("second monitor")
        << QRect(1920, 0, 1280, 1024) << QSize(341, 300) << QPoint(2389, 362);
  }
  void centredTopLeft() {
    QFETCH(QRect, workArea);
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CentredTopLeft(workArea, outer), topLeft);
  }

  // Positions are those of the frame while sizes are those inside it, so the margins (left, top,
  // right, bottom) have to be added before anything is compared with the work area.
  void fitInto_data() {
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("asked");   // the frame's top-left, the inner size
    QTest::addColumn<QRect>("fitted");  // likewise
    QTest::newRow("fits as it is") << QRect(0, 0, 1280, 800) << QMargins(1, 20, 1, 1)
                                   << QRect(100, 50, 600, 400) << QRect(100, 50, 600, 400);
    // A file dialog at a scale of 2 on 1280 x 800: 624 x 412 on a 640 x 400 screen.
    QTest::newRow("too tall at a scale of 2") << QRect(0, 0, 640, 400) << QMargins(1, 12, 1, 1)
                                              << QRect(8, -6, 624, 412) << QRect(8, 0, 624, 387);
    // The framed size is 402 by 321, which fits, so only the place changes: 1280 - 402 = 878 and
    // 800 - 321 = 479.
    QTest::newRow("sticking out right and below")
        << QRect(0, 0, 1280, 800) << QMargins(1, 20, 1, 1) << QRect(1000, 700, 400, 300)
        << QRect(878, 479, 400, 300);
    // Both sizes are cut to the work area less the margins, 1280 - 4 = 1276 and 776 - 4 = 772, and
    // the corner becomes the work area's.
    QTest::newRow("too large both ways") << QRect(0, 24, 1280, 776) << QMargins(2, 2, 2, 2)
                                         << QRect(-50, -50, 2000, 2000) << QRect(0, 24, 1276, 772);
    QTest::newRow("second monitor, above it")
        << QRect(1920, 0, 1280, 1024) << QMargins() << QRect(2000, -100, 300, 200)
        << QRect(2000, 0, 300, 200);
  }
  void fitInto() {
    QFETCH(QRect, workArea);
    QFETCH(QMargins, frame);
    QFETCH(QRect, asked);
    QFETCH(QRect, fitted);
    const FittedPlace place = FitInto(workArea, frame, asked.topLeft(), asked.size());
    QCOMPARE(QRect(place.outer_top_left, place.inner), fitted);
    // Checked apart from the expected values: whatever the row says, the window with its frame
    // must lie inside the work area.
    QVERIFY(workArea.contains(QRect(place.outer_top_left, place.inner.grownBy(frame))));
  }

  // The real open dialog: its file types read "*.ply" and "*.*", the latter listing every
  // file, also one without a dot; it stays whole on the screen, at any scale.
  void realOpenDialog() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"scan.ply", "README", "notes.txt"}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      // A size in KiB with a fraction, wider than a small one.
      if (QByteArray(name) == "scan.ply") QVERIFY(file.write(QByteArray(150000, '1')) == 150000);
    }
    QWidget owner;
    owner.resize(325, 261);
    owner.show();
    QStringList types, listed_under_ply, listed_under_all;
    bool on_screen = false;
    bool columns_fit = true;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      on_screen = WorkAreaOf(dialog).contains(dialog->frameGeometry());
      auto* type_list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
      if (type_list == nullptr || view == nullptr) return;
      for (int i = 0; i < type_list->count(); ++i) types << type_list->itemText(i);
      const auto listed = [&] {
        QStringList names;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
          const QModelIndex index = view->model()->index(row, 0, root);
          if (view->model()->flags(index) & Qt::ItemIsEnabled) names << index.data().toString();
        }
        names.sort();
        return names;
      };
      // The folder is listed by a thread of the dialog's: waited for (a minute at most, so
      // that a dialog that never lists it fails instead of hanging); the lists are compared
      // after the dialog closes.
      (void)QTest::qWaitFor([&] { return listed().size() == 3; }, 60000);
      listed_under_all = listed();
      type_list->setCurrentIndex(0);
      type_list->activated(0);
      (void)QTest::qWaitFor([&] { return listed().size() == 1; }, 60000);
      listed_under_ply = listed();
      // In the detailed view, the sizes and types show whole.
      dialog->setViewMode(QFileDialog::Detail);
      if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int column : {1, 2}) {
          columns_fit = columns_fit &&
                        details->columnWidth(column) >=
                            static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column) &&
                        details->columnWidth(column) >= details->header()->sectionSizeHint(column);
        }
      } else {
        columns_fit = false;
      }
      dialog->reject();
    });
    const std::optional<OpenFileChoice> choice = Dialogs().ChooseFileToOpen(
        &owner, OpenFileRequest{{"*.ply", "*.*"}, 2, dir.filePath("scan.ply"), "ply"});
    QVERIFY(!choice);
    QCOMPARE(types, (QStringList{"*.ply", "*.*"}));
    QCOMPARE(listed_under_all, (QStringList{"README", "notes.txt", "scan.ply"}));
    QCOMPARE(listed_under_ply, QStringList{"scan.ply"});
    QVERIFY(on_screen);
    QVERIFY(columns_fit);
  }

  // The real boxes: title, text, one default "OK", the icon; Enter, Escape and the close
  // button each dismiss them. Each stays whole on the screen, centred.
  void realBoxes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("dismissal");  // 0 Enter, 1 Escape, 2 close
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("informative");
    const QString written = QStringLiteral("DXF ファイルを作成しました．");
    QTest::newRow("message, Enter") << false << 0 << written << QString();
    QTest::newRow("message, Escape") << false << 1 << written << QString();
    QTest::newRow("message, close") << false << 2 << written << QString();
    QTest::newRow("message naming the DXF") << false << 0 << written << "/scans/room.dxf";
    QTest::newRow("error, Enter") << true << 0 << "0 による浮動小数点数除算" << QString();
    QTest::newRow("error, Escape") << true << 1 << "0 による浮動小数点数除算" << QString();
    // The folders alone make 300 characters without a blank to break at, which tries whether the
    // box still fits on the screen. The text ends in a blank, so no full stop is added to it.
    QTest::newRow("error, a long path")
        << true << 0
        << "ファイル /" + QString("deep/").repeated(60) + "scan.ply は開けません。 No such file "
        << QString();
  }
  void realBoxes() {
    QFETCH(bool, error);
    QFETCH(int, dismissal);
    QFETCH(QString, message);
    QFETCH(QString, informative);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QString title, text, shown_informative;
    // Starts as an icon that no row expects, so a box that was never looked at cannot pass.
    QMessageBox::Icon icon = QMessageBox::Question;
    QStringList buttons;
    bool ok_is_default = false;
    bool centred = false;
    bool on_screen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      title = box->windowTitle();
      text = box->text();
      shown_informative = box->informativeText();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      ok_is_default = box->defaultButton() != nullptr && box->defaultButton()->text() == "OK";
      // The box is centred in the work area of the owner's screen, not over the owner itself. The
      // outer size is used because pos() is the frame's corner as well.
      centred = box->pos() == CentredTopLeft(WorkAreaOf(&owner), box->frameGeometry().size());
      on_screen = WorkAreaOf(&owner).contains(box->frameGeometry());
      if (dismissal == 2) {
        box->close();
      } else {
        QTest::keyClick(box, dismissal == 0 ? Qt::Key_Return : Qt::Key_Escape);
      }
    });
    // ShowException takes neither a title nor an informative text: the title must still be the
    // application's, and the error rows leave the informative column empty.
    if (error) {
      ShowException(&owner, message);
    } else {
      Dialogs().ShowMessage(&owner, ApplicationTitle(), message, informative);
    }
    // Reaching here at all means the box was dismissed.
    QCOMPARE(title, ApplicationTitle());
    QCOMPARE(text, error ? ErrorBoxText(message) : message);
    QCOMPARE(shown_informative, informative);
    QCOMPARE(icon, error ? QMessageBox::Critical : QMessageBox::NoIcon);
    QCOMPARE(buttons, QStringList{"OK"});
    QVERIFY(ok_is_default);
    QVERIFY(centred);
    QVERIFY(on_screen);
  }

  // A path under a box's text, in a message or a question, is never broken inside a name (Qt
  // would break it at a space, between two CJK characters, or anywhere once a word is wider
  // than the box may be): it keeps one line, or, too long for one, is broken only after its
  // folder separators. The box stays whole on the screen.
  void realBoxPathsKeepTheirNames_data() {
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("path");
    const QString short_path = QStringLiteral("/現場 A_2025/scan 1.dxf");
    const QString long_path = "/" + QStringLiteral("現場 A_2025 測量/").repeated(12) + "scan 1.dxf";
    QTest::newRow("message, a short path") << false << short_path;
    QTest::newRow("message, a long path") << false << long_path;
    QTest::newRow("question, a long path") << true << long_path;
  }
  void realBoxPathsKeepTheirNames() {
    QFETCH(bool, question);
    QFETCH(QString, path);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    bool wraps = true;
    QStringList lines;
    bool on_screen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        wraps = label->wordWrap();
        lines = label->text().split(u'\n');
      }
      on_screen = WorkAreaOf(&owner).contains(box->frameGeometry());
      QTest::keyClick(box, Qt::Key_Escape);
    });
    const QString text = QStringLiteral("DXF ファイルを作成しました．");
    if (question) {
      Dialogs().Ask(&owner, ApplicationTitle(), text, path);
    } else {
      Dialogs().ShowMessage(&owner, ApplicationTitle(), text, path);
    }
    QVERIFY(!wraps);
    QCOMPARE(lines.join(QString()), path);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      QVERIFY2(lines[i].endsWith(u'/'), qPrintable(lines[i]));
    }
    if (path.size() < 30) QCOMPARE(lines.size(), 1);
    QVERIFY(on_screen);
  }

  // The real question: "はい" and "いいえ" with the question icon; Enter answers "はい",
  // Escape and the close button "いいえ".
  void realQuestion_data() {
    QTest::addColumn<int>("answer");  // 0 Enter, 1 Escape, 2 close, 3 a click on "いいえ"
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter") << 0 << true;
    QTest::newRow("Escape") << 1 << false;
    QTest::newRow("close") << 2 << false;
    QTest::newRow("いいえ") << 3 << false;
  }
  void realQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, yes);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    QString title, text;
    QStringList buttons;
    // Differs from the expected question icon, so the comparison below proves that the lambda saw
    // the box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      if (answer == 2) {
        box->close();
      } else if (answer == 3) {
        // Clicks the button itself, while the Escape and close rows reach the same answer without
        // naming a button.
        for (QAbstractButton* b : box->buttons()) {
          if (b->text() == QStringLiteral("いいえ")) b->click();
        }
      } else {
        QTest::keyClick(box, answer == 0 ? Qt::Key_Return : Qt::Key_Escape);
      }
    });
    // Ask blocks until the lambda has answered, so the locals compared below are filled in by
    // then.
    QCOMPARE(Dialogs().Ask(&owner, ApplicationTitle(), QStringLiteral("読み込みますか？")), yes);
    QCOMPARE(title, ApplicationTitle());
    QCOMPARE(text, QStringLiteral("読み込みますか？"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, (QStringList{"はい", "いいえ"}));
  }

  // The real progress window: titled, labelled, not modal, a bar that shows how far the work
  // is (or that it is busy, when that is not known), and a "キャンセル" that asks the work to
  // stop, as Escape and closing the window do.
  void realProgress_data() {
    QTest::addColumn<int>("stop");  // 0 the button, 1 Escape, 2 close
    QTest::newRow("キャンセル") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close") << 2;
  }
  void realProgress() {
    QFETCH(int, stop);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    // Declared before the view, like the owner, and so destroyed after it: the callback's
    // reference stays valid for as long as the view exists, even when a check returns early.
    int cancels = 0;
    // ShowProgress returns while the window is still open, so this test needs no timer and works
    // on the dialog directly.
    std::unique_ptr<ProgressView> view = Dialogs().ShowProgress(
        &owner, ApplicationTitle(), QStringLiteral("読み込んでいます…"), [&] { ++cancels; });
    QProgressDialog* dialog = owner.findChild<QProgressDialog*>();
    QVERIFY(dialog != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->windowTitle(), ApplicationTitle());
    QCOMPARE(dialog->labelText(), QStringLiteral("読み込んでいます…"));
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    auto* bar = dialog->findChild<QProgressBar*>();
    QVERIFY(bar != nullptr);
    view->SetProgress(3, 4);
    // Compares the ratio and not the raw value, which leaves the bar free to count on a scale of
    // its own.
    QCOMPARE(double(bar->value()) / bar->maximum(), 0.75);
    // A total of 0 means that the end is not known; a maximum of 0 makes Qt's bar show that it is
    // busy.
    view->SetProgress(5, 0);
    QCOMPARE(bar->maximum(), 0);
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
    // Showing the window and moving the bar must not count as a cancel; the single stop that
    // follows must be reported exactly once.
    QCOMPARE(cancels, 0);
    if (stop == 0) {
      cancel->click();
    } else if (stop == 1) {
      QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
      dialog->close();
    }
    QCOMPARE(cancels, 1);
    // No events are processed between this and the search below, so a dialog merely marked with
    // deleteLater() would still be found.
    view.reset();
    QVERIFY(owner.findChild<QProgressDialog*>() == nullptr);
  }

  // `Pelmora --help` and `--version` answer on the terminal; anything else starts the window.
  void terminalAnswers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answerStart");  // null: the window starts
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: Pelmora [OPTION]... [FILE]\n";
    QTest::newRow("-h") << QStringList{"-h"} << "Usage: Pelmora [OPTION]... [FILE]\n";
    QTest::newRow("--version") << QStringList{"--version"} << "Pelmora " PELMORA_VERSION "\n";
    QTest::newRow("--help after a file") << QStringList{"scan.ply", "--help"} << QString();
    QTest::newRow("a file") << QStringList{"scan.ply"} << QString();
    QTest::newRow("nothing") << QStringList{} << QString();
  }
  void terminalAnswers() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, answerStart);
    std::vector<QByteArray> words{"Pelmora"};
    for (const QString& argument : arguments) words.push_back(argument.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& word : words) argv.push_back(word.constData());
    const std::optional<std::string> answer = TerminalAnswer(int(argv.size()), argv.data());
    QCOMPARE(answer.has_value(), !answerStart.isNull());
    if (answer) QVERIFY2(QString::fromStdString(*answer).startsWith(answerStart), answer->c_str());
  }

  // Depends on the test's executable being called shell_rules_test; renaming it means changing the
  // expected title.
  void applicationTitleOfThisProgram() {
    QCOMPARE(ApplicationTitle(), QStringLiteral("shell_rules_test"));  // first letter as it is
  }
};

}  // namespace pelmora

// Creates the QApplication that the widgets need and then runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(pelmora::ShellRulesTest)
#include "shell_rules_test.moc"
