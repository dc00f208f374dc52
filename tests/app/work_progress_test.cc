// What the progress window says while work goes on: the label, then the file's name, the points
// done of their total where known, and the time left at the pace so far.
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/application_title.h"
#include "app/background_work.h"
#include "app/progress_lines.h"
#include "conversion/messages/language.h"
#include "fake_dialogs.h"

namespace pelmora {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kPatienceMs = 60000;

QString Grouped(quint64 count) { return QLocale().toString(count); }

}  // namespace

class WorkProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { texts::SetLanguage(texts::Language::kJapanese); }

  // The time left at the pace so far, rounded up, once a second has gone and something of a
  // known total is done; and its clock text.
  void TimeLeftAtThePaceSoFar_data() {
    QTest::addColumn<quint64>("done");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<int>("elapsed_ms");
    QTest::addColumn<int>("left");  // seconds; -1: not said
    QTest::newRow("half in two seconds") << 50ull << 100ull << 2000 << 2;
    QTest::newRow("a quarter in 1.5 s") << 25ull << 100ull << 1500 << 5;
    QTest::newRow("rounded up") << 3ull << 4ull << 1001 << 1;
    QTest::newRow("all done") << 100ull << 100ull << 5000 << 0;
    QTest::newRow("more than the total") << 120ull << 100ull << 5000 << 0;
    QTest::newRow("too soon") << 50ull << 100ull << 999 << -1;
    QTest::newRow("nothing done") << 0ull << 100ull << 5000 << -1;
    QTest::newRow("no total") << 50ull << 0ull << 5000 << -1;
    QTest::newRow("hours") << 1ull << 10000ull << 2000 << 19998;
  }
  void TimeLeftAtThePaceSoFar() {
    QFETCH(quint64, done);
    QFETCH(quint64, total);
    QFETCH(int, elapsed_ms);
    QFETCH(int, left);
    WorkDetails details;
    details.done = done;
    details.total = total;
    details.elapsed = milliseconds(elapsed_ms);
    const std::optional<seconds> time = TimeLeft(details);
    QCOMPARE(time.has_value(), left >= 0);
    if (time) QCOMPARE(time->count(), left);
  }

  void ClockTexts() {
    QCOMPARE(ClockText(seconds(0)), QStringLiteral("0:00"));
    QCOMPARE(ClockText(seconds(65)), QStringLiteral("1:05"));
    QCOMPARE(ClockText(seconds(3599)), QStringLiteral("59:59"));
    QCOMPARE(ClockText(seconds(3600 + 2 * 60 + 5)), QStringLiteral("1:02:05"));
    QCOMPARE(ClockText(seconds(100 * 3600)), QStringLiteral("100:00:00"));
  }

  // Each line only when there is something to say in it, in the window's language.
  void Lines() {
    WorkDetails details;
    QCOMPARE(ProgressLines(details), QStringList());
    details.subject = QStringLiteral("/現場/A 2025/scan 01.ply");
    details.points_done = 1234567;
    QCOMPARE(ProgressLines(details), QStringList({QStringLiteral("scan 01.ply"),
                                                  Grouped(1234567) + QStringLiteral(" 点")}));
    details.points_total = 5000000;
    details.done = 1;
    details.total = 4;
    details.elapsed = milliseconds(2000);
    QCOMPARE(ProgressLines(details), QStringList({QStringLiteral("scan 01.ply"),
                                                  Grouped(1234567) + QStringLiteral(" / ") +
                                                      Grouped(5000000) + QStringLiteral(" 点"),
                                                  QStringLiteral("残り 約 0:06")}));
    texts::SetLanguage(texts::Language::kEnglish);
    const QStringList english = ProgressLines(details);
    texts::SetLanguage(texts::Language::kJapanese);
    QCOMPARE(english, QStringList({QStringLiteral("scan 01.ply"),
                                   Grouped(1234567) + QStringLiteral(" of ") + Grouped(5000000) +
                                       QStringLiteral(" points"),
                                   QStringLiteral("about 0:06 left")}));
  }

  // Work that goes on past the half second shows its file, its points and, once its pace is
  // known, the time left; the label and Cancel stay as they were.
  void TheWindowShowsTheWorksDetails() {
    FakeDialogs dialogs;
    QWidget window;
    window.show();
    WorkProgress progress;
    progress.SetSubject(QStringLiteral("/data/site/cloud.ply"));
    // The work waits, at most kPatienceMs, until the window thread has seen the three lines.
    std::mutex mutex;
    std::condition_variable shown_lines;
    bool seen = false;
    QTimer look;
    look.setInterval(10);
    connect(&look, &QTimer::timeout, [&] {
      if (!dialogs.progress.isEmpty() && dialogs.progress.back()->details.size() == 3) {
        const std::lock_guard lock(mutex);
        seen = true;
        shown_lines.notify_all();
      }
    });
    look.start();
    const bool ended = RunOffTheWindowThread(
        &window, ApplicationTitle(), QStringLiteral("読み込んでいます…"), progress, [&] {
          progress.ReportPoints(250, 1000);
          progress.Report(1, 4);
          std::unique_lock lock(mutex);
          shown_lines.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [&] { return seen; });
        });
    QVERIFY(ended);
    QVERIFY(seen);
    QCOMPARE(dialogs.progress.size(), 1);
    const FakeDialogs::Progress& shown = *dialogs.progress.front();
    QCOMPARE(shown.label, QStringLiteral("読み込んでいます…"));
    QCOMPARE(shown.details.mid(0, 2),
             QStringList({QStringLiteral("cloud.ply"), Grouped(250) + QStringLiteral(" / ") +
                                                           Grouped(1000) + QStringLiteral(" 点")}));
    QVERIFY2(shown.details[2].startsWith(u"残り 約 "), qPrintable(shown.details[2]));
  }

  // Qt's progress window shows the lines under its label, and the label alone again without.
  void TheRealWindowShowsTheLines() {
    QWidget owner;
    owner.show();
    std::unique_ptr<ProgressView> view = QtDialogsOfTheSystem().ShowProgress(
        &owner, ApplicationTitle(), QStringLiteral("読み込んでいます…"), [] {});
    auto* dialog = owner.findChild<QProgressDialog*>();
    QVERIFY(dialog != nullptr);
    view->SetDetails({QStringLiteral("cloud.ply"), QStringLiteral("残り 約 0:06")});
    QCOMPARE(dialog->labelText(), QStringLiteral("読み込んでいます…\ncloud.ply\n残り 約 0:06"));
    view->SetDetails({});
    QCOMPARE(dialog->labelText(), QStringLiteral("読み込んでいます…"));
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::WorkProgressTest)
#include "work_progress_test.moc"
