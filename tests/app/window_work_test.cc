// The window at work: loading and converting off its thread with progress and Cancel, closing
// it while it works, real PLY files read as the command line reads them, and what it says when
// a DXF cannot be written. The real window, the real engine and real files; the boxes, dialogs
// and the progress window are FakeDialogs, and a test holds the work with the report observer.
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

#include "app/application_title.h"
#include "app/box_document.h"
#include "app/form13.h"
#include "app/memo_edit.h"
#include "app/view/drawing_view_window.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "fake_dialogs.h"
#include "save_errors.h"
#include "tests/conversion/las_fixtures.h"

namespace pelmora {
namespace {

// How long an event waited for may take on a very busy machine before the test fails instead
// of hanging; what it waits for takes milliseconds.
constexpr int kPatienceMs = 60000;

const QByteArray kWorkedExample =
    "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
    "property float z\nend_header\n10.5 -20.25 300.125\n-120 40 12\n";

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); }

// The text the box shows of `bytes` loaded as a file: up to the first U+0000, with CR LF breaks.
QString TextOfFile(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  QString text = QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
  return text.replace("\r\n", "\n").replace("\n", "\r\n");
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A seven-line cloud of `points` vertices, about 27 bytes each.
QByteArray Cloud(int points) {
  QByteArray bytes = "ply\nformat ascii 1.0\nelement vertex " + QByteArray::number(points) +
                     "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
  for (int i = 0; i < points; ++i) {
    bytes += QByteArray::number((i * 37) % 5000 - 2500) + "." + QByteArray::number(i % 1000) + " " +
             QByteArray::number((i * 7919) % 4000) + ".25 " + QByteArray::number(i % 977) + ".5\n";
  }
  return bytes;
}

// A binary little-endian PLY file: a comment, float x y z and a colour, then, `with_face`, a
// face element (a list, which leaves the body's size unknown until it is read).
QByteArray BinaryPly(const QList<std::array<float, 3>>& vertices, bool with_face = true) {
  QByteArray bytes =
      "ply\nformat binary_little_endian 1.0\ncomment made by a scanner\n"
      "element vertex " +
      QByteArray::number(vertices.size()) +
      "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\n";
  if (with_face) bytes += "element face 1\nproperty list uchar int vertex_indices\n";
  bytes += "end_header\n";
  for (const auto& vertex : vertices) {
    for (float value : vertex) bytes.append(reinterpret_cast<const char*>(&value), 4);
    bytes.append('\x7f');
  }
  if (!with_face) return bytes;
  const unsigned char count = 3;
  bytes.append(reinterpret_cast<const char*>(&count), 1);
  for (int index : {0, 1, 2}) bytes.append(reinterpret_cast<const char*>(&index), 4);
  return bytes;
}

const QByteArray kCommentsAndFaces =
    "ply\r\nformat ascii 1.0\r\ncomment exported by a mesh tool\r\nobj_info scale mm\r\n"
    "element vertex 3\r\nproperty double x\r\nproperty double y\r\nproperty double z\r\n"
    "property float nx\r\nproperty float ny\r\nproperty float nz\r\nelement face 1\r\nproperty "
    "list uchar int vertex_indices\r\n"
    "end_header\r\n1.25 -2.5e3 0.001 0 0 1\r\n-7 8.000 9 1 0 0\r\n100 200 300 0 1 0\r\n"
    "3 0 1 2\r\n";

// The seven-line text the box gets for `lines` vertex lines.
QString SevenLineText(const QStringList& lines) {
  QString text = "ply\r\nformat ascii 1.0\r\nelement vertex " + QString::number(lines.size()) +
                 "\r\nproperty float x\r\nproperty float y\r\nproperty float z\r\nend_header\r\n";
  for (const QString& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

class WindowWorkTest : public QObject {
  Q_OBJECT

 private:
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      qFatal("cannot write %s", qPrintable(path));
    }
    return path;
  }

  void OpenThroughButton(const QString& path) {
    dialogs_->open_answers.push_back(OpenFileChoice{path, 1});
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
  }

  QStringList FilesInFolder() const {
    return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }

  // Holds the work at its first report until `release_` is set.
  void HoldTheWork() {
    form_->SetReportObserver([this] {
      ++reports_;
      const QDeadlineTimer deadline(kPatienceMs);
      while (!release_ && !deadline.hasExpired()) QThread::msleep(1);
    });
  }

  // Once the work is held at its first report, calls `then` on the window's thread.
  void WhenTheWorkIsHeld(std::function<void()> then) {
    watch_ = std::make_unique<QTimer>();
    watch_->setInterval(5);
    connect(watch_.get(), &QTimer::timeout, this, [this, then] {
      if (reports_ == 0) return;
      watch_->stop();
      then();
    });
    watch_->start();
  }

  // Once the progress window is up, calls `then` on the window's thread, and releases the work.
  void WhenProgressShows(std::function<void(FakeDialogs::Progress&)> then) {
    watch_ = std::make_unique<QTimer>();
    watch_->setInterval(5);
    connect(watch_.get(), &QTimer::timeout, this, [this, then] {
      if (dialogs_->progress.isEmpty()) return;
      watch_->stop();
      shown_after_ = clock_.elapsed();
      then(*dialogs_->progress.front());
      release_ = true;
    });
    clock_.start();
    watch_->start();
  }

  // Runs `program` with `arguments` in the C locale; its exit status.
  static int Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<TForm13> form_;
  std::unique_ptr<QTimer> watch_;
  QElapsedTimer clock_;
  qint64 shown_after_ = -1;
  std::atomic<bool> release_{false};
  std::atomic<int> reports_{0};

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    form_ = std::make_unique<TForm13>(TFormatSettings{u'.'}, 1252);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    release_ = false;
    reports_ = 0;
    shown_after_ = -1;
  }
  void cleanup() {
    release_ = true;
    watch_.reset();
    // Every box and dialog came up with the normal cursor, and the wait cursor is gone.
    QCOMPARE(dialogs_->asked_under_wait_cursor, 0);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    form_.reset();
    dialogs_.reset();
    dir_.reset();
  }

  // Work that takes longer than half a second shows how far it is, titled and labelled, with a
  // Cancel that stops it: a cancelled load leaves the box, the file name and the title as they
  // were; a cancelled run leaves the old DXF byte for byte and no temporary beside it.
  void progressAndCancel_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("load, let it end") << "load" << false;
    QTest::newRow("load, cancelled") << "load" << true;
    QTest::newRow("convert, let it end") << "convert" << false;
    QTest::newRow("convert, cancelled") << "convert" << true;
  }
  void progressAndCancel() {
    QFETCH(QString, action);
    QFETCH(bool, cancel);
    const QString first = WriteFile("first.ply", kWorkedExample);
    const QByteArray cloud_bytes = Cloud(120000);  // more than three blocks of the file
    const QString cloud = WriteFile("cloud.ply", cloud_bytes);
    const QString dxf = WriteFile("cloud.dxf", "old DXF");
    OpenThroughButton(action == "load" ? first : cloud);
    QVERIFY(dialogs_->boxes.isEmpty());
    const std::u16string box_before = form_->BoxText();
    const QString title_before = form_->windowTitle();
    const QString file_before = form_->OpenTextFileDialog1.FileName();

    HoldTheWork();
    bool working_when_shown = false;
    WhenProgressShows([&](FakeDialogs::Progress& shown) {
      working_when_shown = form_->Working() && form_->Memo1->isReadOnly();
      if (cancel) shown.cancel();
    });
    if (action == "load") {
      OpenThroughButton(cloud);
    } else {
      QTest::mouseClick(form_->Button2, Qt::LeftButton);
    }
    // The click returns once the work has ended.
    QVERIFY(!form_->Working());
    QVERIFY(!form_->Memo1->isReadOnly());
    QVERIFY(working_when_shown);
    QCOMPARE(dialogs_->progress.size(), 1);
    const FakeDialogs::Progress& shown = *dialogs_->progress.front();
    QVERIFY2(shown_after_ >= 500, qPrintable(QString::number(shown_after_)));
    QCOMPARE(shown.title, ApplicationTitle());
    QCOMPARE(shown.label, action == "load" ? Q(texts::kLoadingFile) : Q(texts::kWritingDxf));
    QVERIFY(shown.updates > 0);
    QVERIFY(shown.total > 0);
    QVERIFY(shown.done <= shown.total);
    QVERIFY(!shown.open);
    // Under the label, the file the work is about: the cloud loaded, or the DXF written.
    QVERIFY(!shown.details.isEmpty());
    QCOMPARE(shown.details.front(),
             action == "load" ? QStringLiteral("cloud.ply") : QStringLiteral("cloud.dxf"));

    if (cancel && action == "convert") {
      // A cancelled run says that no DXF was made and that the old one is as it was.
      QCOMPARE(dialogs_->boxes.size(), 1);
      QCOMPARE(dialogs_->boxes[0].text, Q(texts::kDxfCancelledOldKept));
      QCOMPARE(dialogs_->boxes[0].informative, QDir::toNativeSeparators(dxf));
      dialogs_->boxes.clear();
    }
    if (cancel) {
      QVERIFY(dialogs_->boxes.isEmpty());
      QVERIFY(form_->BoxText() == box_before);
      QCOMPARE(form_->OpenTextFileDialog1.FileName(), file_before);
      QCOMPARE(form_->windowTitle(), title_before);
      QCOMPARE(ReadAll(dxf), QByteArray("old DXF"));
    } else if (action == "load") {
      QVERIFY(dialogs_->boxes.isEmpty());
      QCOMPARE(Q(form_->BoxText()), QString::fromLatin1(cloud_bytes).replace("\n", "\r\n"));
      QCOMPARE(shown.total, quint64(cloud_bytes.size()));
      QCOMPARE(form_->windowTitle(), QStringLiteral("Pelmora - cloud.ply"));
    } else {
      QCOMPARE(dialogs_->boxes.size(), 1);
      QCOMPARE(dialogs_->boxes[0].text, Q(texts::kDxfWritten));
      QCOMPARE(dialogs_->boxes[0].informative, QDir::toNativeSeparators(dxf));
      QVERIFY(ReadAll(dxf).startsWith("  0\r\nSECTION\r\n"));
    }
    // Nothing else in the folder: no temporary of the run.
    QCOMPARE(FilesInFolder(), (QStringList{"cloud.dxf", "cloud.ply", "first.ply"}));

    // The window goes on as before.
    release_ = true;
    form_->SetReportObserver({});
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.last().text, Q(texts::kDxfWritten));
  }

  // While "to DXF" works, the options and the buttons that would start other work are locked:
  // a click on a check box or digits typed into the pitch change nothing, so that the window
  // shows the settings the DXF is written with, the bytes pelmora-cli writes with them. After the
  // run they are as they were, the focus where it was.
  void optionsLockedWhileConverting() {
    const QString cloud = WriteFile("cloud.ply", Cloud(60000));
    OpenThroughButton(cloud);
    form_->Button2->setFocus();
    HoldTheWork();
    QList<bool> enabled_while_held;
    WhenTheWorkIsHeld([&] {
      for (QWidget* control : std::initializer_list<QWidget*>{
               form_->Button1, form_->Button2, form_->CheckBox1, form_->CheckBox2, form_->CheckBox3,
               form_->Edit1, form_->ViewButton}) {
        enabled_while_held << control->isEnabled();
      }
      QTest::mouseClick(form_->CheckBox1, Qt::LeftButton);
      QTest::mouseClick(form_->CheckBox3, Qt::LeftButton);
      form_->Edit1->setFocus();
      QTest::keyClicks(form_->Edit1, "999");
      release_ = true;
    });
    QTest::keyClick(form_->Button2, Qt::Key_Space);
    QCOMPARE(enabled_while_held, QList<bool>(7, false));
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, Q(texts::kDxfWritten));
    for (QWidget* control : std::initializer_list<QWidget*>{
             form_->Button1, form_->Button2, form_->CheckBox1, form_->CheckBox2, form_->CheckBox3,
             form_->Edit1, form_->ViewButton}) {
      QVERIFY(control->isEnabled());
    }
    QVERIFY(form_->CheckBox1->isChecked());
    QVERIFY(form_->CheckBox3->isChecked());
    QCOMPARE(form_->Edit1->text(), QStringLiteral("50.0"));
    QCOMPARE(form_->focusWidget(), form_->Button2);
    const QString cli_dxf = dir_->filePath("cli.dxf");
    QCOMPARE(Run(PELMORA_CLI, {"-q", "-o", cli_dxf, cloud}), 0);
    QVERIFY(ReadAll(dir_->filePath("cloud.dxf")) == ReadAll(cli_dxf));
  }

  // Closing the window while it works asks the work to stop, shows nothing more, and then
  // closes it; the box, the file name and the old DXF are as they were.
  void closeWhileWorking_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("load") << "load";
    QTest::newRow("convert") << "convert";
  }
  void closeWhileWorking() {
    QFETCH(QString, action);
    const QString cloud = WriteFile("cloud.ply", Cloud(60000));
    const QString dxf = WriteFile("cloud.dxf", "old DXF");
    if (action == "convert") OpenThroughButton(cloud);
    const std::u16string box_before = form_->BoxText();

    HoldTheWork();
    bool close_taken = true;
    bool visible_after_close = false;
    WhenTheWorkIsHeld([&] {
      close_taken = form_->close();  // as Alt+F4 or the frame's close button would
      visible_after_close = form_->isVisible();
      release_ = true;
    });
    if (action == "load") {
      OpenThroughButton(cloud);
    } else {
      QTest::mouseClick(form_->Button2, Qt::LeftButton);
    }
    QVERIFY(!close_taken);
    QVERIFY(visible_after_close);
    QVERIFY(dialogs_->boxes.isEmpty());
    QVERIFY(form_->BoxText() == box_before);
    QCOMPARE(ReadAll(dxf), QByteArray("old DXF"));
    QCOMPARE(FilesInFolder(), (QStringList{"cloud.dxf", "cloud.ply"}));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), kPatienceMs);
  }

  // A file the box's check refuses and the general PLY reader, the table reader or the LAS
  // reader reads asks first; "はい" fills the box with the seven-line text of its vertices, says
  // how many were left out, and "to DXF" then writes the bytes `pelmora-cli --any-ply` (or
  // `--read any`) writes for the file; "いいえ" loads the text as it always has, which "to DXF"
  // refuses.
  void anyPlyQuestion_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("boxText");  // after "はい"
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("reading");  // pelmora-cli's options for the same file
    const QString ply_question = Q(texts::kReadVerticesQuestion);
    const QStringList any_ply{"--any-ply"};
    const QByteArray binary =
        BinaryPly({{{1.5f, -2.25f, 300.125f}}, {{0.5f, 10, -7}}, {{1e-3f, 65504, -0.0f}}});
    const QString binary_text = SevenLineText({"1.5 -2.25 300.125", "0.5 10 -7", "0.001 65504 -0"});
    QTest::newRow("binary, はい") << "binary.ply" << binary << true << binary_text << 0
                                << ply_question << any_ply;
    QTest::newRow("comments and faces, はい")
        << "mesh.ply" << kCommentsAndFaces << true
        << SevenLineText({"1.25 -2.5e3 0.001", "-7 8.000 9", "100 200 300"}) << 0 << ply_question
        << any_ply;
    QTest::newRow("a coordinate that is no number, はい")
        << "nan.ply" << BinaryPly({{{1, 2, 3}}, {{std::nanf(""), 5, 6}}, {{7, 8, 9}}}) << true
        << SevenLineText({"1 2 3", "7 8 9"}).replace("element vertex 2", "element vertex 3") << 1
        << ply_question << any_ply;
    QTest::newRow("binary, いいえ")
        << "binary.ply" << binary << false << QString() << 0 << ply_question << any_ply;
    QTest::newRow("comments and faces, いいえ")
        << "mesh.ply" << kCommentsAndFaces << false << QString() << 0 << ply_question << any_ply;

    // Text tables and LAS files come through the same question.
    const QByteArray table = "X,Y,Z\n1.5,-2.25,300.125\n0.5,10,-7\n";
    // A table is read through to be counted: its question says how many points it holds and
    // about what they would take in the box.
    const QString table_question =
        Q(texts::kReadTableVerticesQuestion) + "\n" +
        Q(texts::PointsAndBoxMemory(2, BoxMemoryEstimate(std::uint64_t(table.size()), 2)));
    const QStringList any{"--read", "any"};
    QTest::newRow("table, はい") << "cloud.xyz" << table << true
                               << SevenLineText({"1.5 -2.25 300.125", "0.5 10 -7"}) << 0
                               << table_question << any;
    QTest::newRow("table, いいえ")
        << "cloud.xyz" << table << false << QString() << 0 << table_question << any;
    testing::LasFileForTest las;
    las.Scale[0] = las.Scale[1] = las.Scale[2] = 0.01;
    las.Offset[0] = 5000;
    las.Points = {{150, -225, 30012}, {5, 1000, -700}};
    const QByteArray las_bytes = QByteArray::fromStdString(las.Bytes());
    QTest::newRow("LAS, はい") << "cloud.las" << las_bytes << true
                             << SevenLineText({"5001.50 -2.25 300.12", "5000.05 10.00 -7.00"})
                             << 0 << Q(texts::kReadLasVerticesQuestion) << any;
    // An E57 file's two invalid points are left out; its header counts them.
    QFile e57(QStringLiteral(PELMORA_TEST_DATA_DIR "/e57/cartesian_invalid_state_single.e57"));
    QVERIFY(e57.open(QIODevice::ReadOnly));
    QTest::newRow("E57, はい")
        << "scan.e57" << e57.readAll() << true
        << SevenLineText({"-1 -2 -3"}).replace("element vertex 1", "element vertex 3") << 2
        << Q(texts::kReadE57VerticesQuestion) << any;
  }
  void anyPlyQuestion() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, yes);
    QFETCH(QString, boxText);
    QFETCH(int, leftOut);
    QFETCH(QString, question);
    QFETCH(QStringList, reading);
    const QString path = WriteFile(fileName, bytes);
    dialogs_->ask_answers.push_back(yes);
    OpenThroughButton(path);
    QVERIFY(!dialogs_->boxes.isEmpty());
    QVERIFY(dialogs_->boxes[0].question);
    QCOMPARE(dialogs_->boxes[0].title, ApplicationTitle());
    QCOMPARE(dialogs_->boxes[0].text, question);
    QCOMPARE(form_->OpenTextFileDialog1.FileName(), path);
    QCOMPARE(form_->windowTitle(), "Pelmora - " + fileName);
    const QString dxf = dir_->filePath(QFileInfo(fileName).completeBaseName() + ".dxf");

    if (!yes) {
      // Today's text of the file, up to its first U+0000, and today's refusal.
      QCOMPARE(dialogs_->boxes.size(), 1);
      QCOMPARE(Q(form_->BoxText()), TextOfFile(bytes));
      QTest::mouseClick(form_->Button2, Qt::LeftButton);
      QCOMPARE(dialogs_->boxes.last().text, Q(texts::kUnsupportedFormat));
      QVERIFY(!QFile::exists(dxf));
      return;
    }
    QCOMPARE(Q(form_->BoxText()), boxText);
    if (question.contains(u'\n')) {  // the memory said is no less than the box's text takes
      QVERIFY(BoxMemoryEstimate(std::uint64_t(bytes.size()), 2) >=
              2 * std::uint64_t(boxText.size()));
    }
    QCOMPARE(dialogs_->boxes.size(), leftOut > 0 ? 2 : 1);
    if (leftOut > 0) {
      QCOMPARE(dialogs_->boxes[1].text, Q(texts::VerticesLeftOutOfBox(std::uint64_t(leftOut))));
      QVERIFY(!dialogs_->boxes[1].question);
    }

    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.last().text, Q(texts::kDxfWritten));
    const QString cli_dxf = dir_->filePath("cli.dxf");
    QCOMPARE(Run(PELMORA_CLI, reading + QStringList{"-q", "-o", cli_dxf, path}), 0);
    const QByteArray expected = ReadAll(cli_dxf);
    QVERIFY(!expected.isEmpty());
    QVERIFY(ReadAll(dxf) == expected);
  }

  // A cloud larger than the box (its capacity lowered here) is converted from its file after the
  // question: the box shows a marked excerpt, read-only, and "to DXF" writes the bytes of
  // pelmora-cli with the same reading; a cancelled run keeps the DXF. A cloud the box holds then
  // loads into it as always, editable again.
  void cloudLargerThanTheBox_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("reading");   // pelmora-cli's options for the same file
    QTest::addColumn<QString>("excerptStart");  // the excerpt's first line after its mark
    constexpr int kPoints = 2000;
    const QString converted = "\n" + Q(texts::kVerticesConvertedFromFile);
    QTest::newRow("seven-line text")
        << "big.ply" << Cloud(kPoints) << Q(texts::kConvertTooLongTextFromFileQuestion)
        << QStringList{"--read", "window"} << "ply";
    QList<std::array<float, 3>> vertices;
    for (int i = 0; i < kPoints; ++i) vertices.push_back({{i * 0.5f, -i * 0.25f, 3.0f + i}});
    QTest::newRow("binary PLY") << "binary.ply" << BinaryPly(vertices)
                                << Q(texts::kReadVerticesQuestion) + converted
                                << QStringList{"--any-ply"} << "ply";
    QByteArray table = "X,Y,Z\n";
    for (int i = 0; i < kPoints; ++i) {
      table += QByteArray::number(i) + ".125," + QByteArray::number(-i) + ",7." +
               QByteArray::number(i % 10) + "\n";
    }
    QTest::newRow("table") << "cloud.csv" << table
                           << Q(texts::kReadTableVerticesQuestion) + "\n" +
                                  Q(texts::PointsAndBoxMemory(
                                      kPoints,
                                      BoxMemoryEstimate(std::uint64_t(table.size()), kPoints))) +
                                  converted
                           << QStringList{"--read", "any"} << "ply";
    testing::LasFileForTest las;
    las.Scale[0] = las.Scale[1] = las.Scale[2] = 0.01;
    las.Offset[0] = 5000;
    las.Points.clear();
    for (int i = 0; i < kPoints; ++i) las.Points.push_back({150 + i, -225 - i, 30012 + 3 * i});
    QTest::newRow("LAS") << "cloud.las" << QByteArray::fromStdString(las.Bytes())
                         << Q(texts::kReadLasVerticesQuestion) + converted
                         << QStringList{"--read", "any"} << "ply";
  }
  void cloudLargerThanTheBox() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, question);
    QFETCH(QStringList, reading);
    QFETCH(QString, excerptStart);
    constexpr qsizetype kCapacity = 8000;  // units: the header and a few hundred vertices
    constexpr int kPoints = 2000;
    // The view of the cloud the box held before goes, as its button does.
    const QString before = WriteFile("before.ply", kWorkedExample);
    OpenThroughButton(before);
    QTest::mouseClick(form_->ViewButton, Qt::LeftButton);
    QVERIFY(form_->View() != nullptr && form_->View()->isVisible());
    form_->Memo1->SetCapacity(kCapacity);
    const QString path = WriteFile(fileName, bytes);
    dialogs_->ask_answers.push_back(true);
    OpenThroughButton(path);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QVERIFY(dialogs_->boxes[0].question);
    QCOMPARE(dialogs_->boxes[0].text, question);
    QVERIFY(form_->ConvertsFromFile());
    QCOMPARE(form_->windowTitle(), "Pelmora - " + fileName);

    // The excerpt: its mark, the header and the first thousand vertices, its end; nothing more.
    // It fits in the box with room to spare.
    const QString box = Q(form_->BoxText());
    QVERIFY(box.size() <= kCapacity);
    const QStringList lines = box.split("\r\n");
    const qsizetype shown = lines.size() - 2;
    QVERIFY2(shown > 7 + 50, qPrintable(box));
    QCOMPARE(lines.front(), Q(texts::ExcerptHead(fileName.toStdU16String(), shown)));
    QCOMPARE(lines.back(), Q(texts::kExcerptEnd));
    QCOMPARE(lines[1], excerptStart);
    if (fileName == "big.ply") {
      const QStringList file_lines = QString::fromLatin1(bytes).split("\n");
      QCOMPARE(lines.mid(1, shown), file_lines.mid(0, shown));
    } else {
      QCOMPARE(lines[3], "element vertex " + QString::number(kPoints));
    }
    // It takes no edit, which would be converted by no one; the view waits for a box's cloud.
    QVERIFY(form_->Memo1->isReadOnly());
    QVERIFY(!form_->ViewButton->isEnabled());
    QVERIFY(!form_->View()->isVisible());
    form_->Memo1->setFocus();
    QTest::keyClicks(form_->Memo1, "9 9 9");
    QCOMPARE(Q(form_->BoxText()), box);

    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.last().text, Q(texts::kDxfWritten));
    const QString dxf = dir_->filePath(QFileInfo(fileName).completeBaseName() + ".dxf");
    const QString cli_dxf = dir_->filePath("cli.dxf");
    QCOMPARE(Run(PELMORA_CLI, reading + QStringList{"-q", "-o", cli_dxf, path}), 0);
    const QByteArray expected = ReadAll(cli_dxf);
    QVERIFY(expected.size() > 2000 * 20);
    QVERIFY(ReadAll(dxf) == expected);
    QVERIFY(form_->Memo1->isReadOnly());  // the run gives the box back as it was

    // Cancelled, the run from the file leaves the DXF as it was and says so.
    HoldTheWork();
    WhenProgressShows([](FakeDialogs::Progress& shown) { shown.cancel(); });
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.last().text, Q(texts::kDxfCancelledOldKept));
    QVERIFY(ReadAll(dxf) == expected);
    release_ = true;
    form_->SetReportObserver({});

    // A cloud the box holds loads into it as always, to be edited and converted from the box.
    const QString small = WriteFile("small.ply", kWorkedExample);
    OpenThroughButton(small);
    QVERIFY(!form_->ConvertsFromFile());
    QVERIFY(!form_->Memo1->isReadOnly());
    QVERIFY(form_->ViewButton->isEnabled());
    QCOMPARE(Q(form_->BoxText()), TextOfFile(kWorkedExample));
  }

  // A PLY file that breaks its format, in its header or in its body, gets the reader's reason
  // after today's refusal, without a question; the box gets the file's text as before. A file
  // that is no PLY file at all loads as it always has, saying nothing.
  void malformedPlyGetsTheReadersReason_data() {
    using namespace texts;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");  // empty: no message
    QTest::newRow("a header keyword misspelt")
        << QByteArray(
               "ply\nformat ascii 1.0\nelemnt vertex 1\nproperty float x\n"
               "property float y\nproperty float z\nend_header\n1 2 3\n")
        << Q(PlyHeaderLineError(3, PlyNotAKeyword("elemnt")));
    QByteArray short_body = BinaryPly({{{1, 2, 3}}, {{4, 5, 6}}}, false);
    short_body.chop(7);
    QTest::newRow("a binary body cut short") << short_body << Q(PlyBinaryEndsEarly("vertex", 1, 2));
    // With a list the body's size is known only once it is read: it is read before asking.
    QByteArray short_mesh = BinaryPly({{{1, 2, 3}}, {{4, 5, 6}}});
    short_mesh.chop(20);
    QTest::newRow("a binary body with a list cut short")
        << short_mesh << Q(PlyBinaryEndsEarly("vertex", 1, 2));
    QTest::newRow("an ASCII body that breaks")
        << QByteArray(
               "ply\nformat ascii 1.0\ncomment x\nelement vertex 2\nproperty float x\n"
               "property float y\nproperty float z\nend_header\n1 2 3\n4 five 6\n")
        << Q(PlyBodyLineError(10, PlyNotANumberOfType("five", "float")));
    QTest::newRow("no PLY file") << QByteArray("hello\nworld\n") << QString();
  }
  void malformedPlyGetsTheReadersReason() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString first = WriteFile("first.ply", kWorkedExample);
    OpenThroughButton(first);
    const QString path = WriteFile("odd.ply", bytes);
    OpenThroughButton(path);

    if (reason.isEmpty()) {
      QVERIFY(dialogs_->boxes.isEmpty());
    } else {
      QCOMPARE(dialogs_->boxes.size(), 1);
      QVERIFY(!dialogs_->boxes[0].error && !dialogs_->boxes[0].question);
      QCOMPARE(dialogs_->boxes[0].text,
               Q(texts::UnsupportedFormatBecause(reason.toStdU16String())));
    }
    QCOMPARE(Q(form_->BoxText()), TextOfFile(bytes));
  }

  // A file that changes while the question is up, so that its vertices cannot be read after
  // "はい" after all, gets the reader's reason; the box and the name it is converted beside
  // stay as they were.
  void fileBrokenWhileAsked() {
    const QString first = WriteFile("first.ply", kWorkedExample);
    OpenThroughButton(first);
    const std::u16string before = form_->BoxText();
    QByteArray bytes = BinaryPly({{{1, 2, 3}}, {{4, 5, 6}}, {{7, 8, 9}}}, false);
    const QString path = WriteFile("changing.ply", bytes);
    bytes.chop(7);
    dialogs_->on_ask = [&] { WriteFile("changing.ply", bytes); };
    dialogs_->ask_answers.push_back(true);
    OpenThroughButton(path);

    QCOMPARE(dialogs_->boxes.size(), 2);
    QVERIFY(dialogs_->boxes[0].question);
    QVERIFY(!dialogs_->boxes[1].question);
    QVERIFY2(dialogs_->boxes[1].text.startsWith(Q(texts::kUnsupportedFormat)),
             qPrintable(dialogs_->boxes[1].text));
    QVERIFY(form_->BoxText() == before);
    QCOMPARE(form_->OpenTextFileDialog1.FileName(), first);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Pelmora - first.ply"));
  }

  // A DXF that cannot be written says why after today's message; in a folder where no file
  // may be made, it asks whether to save elsewhere and, asked to, saves where the save dialog
  // says.
  void failedSaveGivesTheReason_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("saveElsewhere");
    QTest::newRow("folder not writable, saved elsewhere") << "locked" << true;
    QTest::newRow("folder not writable, save dialog cancelled") << "locked-cancel" << true;
    QTest::newRow("folder not writable, not saved") << "locked" << false;
    QTest::newRow("the name is a folder") << "folder" << false;
  }
  void failedSaveGivesTheReason() {
    QFETCH(QString, where);
    QFETCH(bool, saveElsewhere);
    QString source;
    int error_number = 0;
    QTemporaryDir locked;
    const bool dialog_cancelled = where == "locked-cancel";
    if (dialog_cancelled) where = "locked";
    if (where == "locked") {
      // A folder this process may not write in: made so, or for root, who writes anywhere
      // permissions allow, /sys.
      QVERIFY(locked.isValid());
      QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
      QString folder = locked.path();
      if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        folder = "/sys";
        QFile sys_probe(folder + "/probe.dxf");
        if (sys_probe.open(QIODevice::WriteOnly)) QSKIP("no folder here that cannot be written");
      }
      source = folder + "/scan.ply";
      error_number = SaveErrorsHere().folder_not_writable;
    } else {
      QVERIFY(QDir(dir_->path()).mkdir("scan.dxf"));
      source = dir_->filePath("scan.ply");
      error_number = SaveErrorsHere().name_is_a_folder;
    }
    form_->Memo1->SetText(QString::fromLatin1(kWorkedExample).toStdU16String());
    form_->OpenTextFileDialog1.SetFileName(source);
    const QString elsewhere = dir_->filePath("elsewhere.dxf");
    dialogs_->ask_answers.push_back(saveElsewhere);
    if (dialog_cancelled) {
      dialogs_->save_answers.push_back(std::nullopt);
    } else {
      dialogs_->save_answers.push_back(elsewhere);
    }
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString failed = Q(texts::DxfNotWrittenBecause(SystemErrorText(error_number)));
    const QString folder = QDir::toNativeSeparators(QFileInfo(source).absolutePath());
    QVERIFY(!dialogs_->boxes.isEmpty());
    const FakeDialogs::Box& said = dialogs_->boxes[0];
    if (where == "folder" && !SaveErrorsHere().folder_in_the_way_offers_elsewhere) {
      QCOMPARE(dialogs_->boxes.size(), 1);
      QCOMPARE(said.text, failed);
      QVERIFY(!said.question);
      QVERIFY(dialogs_->save_requests.isEmpty());
      return;
    }
    // The system's reason as a sentence, and the folder on a line of its own.
    QVERIFY(said.question);
    QCOMPARE(said.text, Q(texts::DxfFolderNotWritable(SystemErrorText(error_number))));
    const QChar after_reason = said.text.size() > failed.size() ? said.text[failed.size()] : u' ';
    QVERIFY2(said.text.startsWith(failed) &&
                 (after_reason == u'．' || after_reason == u'.' || failed.endsWith(u'。')),
             qPrintable(said.text));
    QVERIFY(said.text.endsWith(Q(texts::kSaveElsewhereQuestion)));
    QCOMPARE(said.informative, folder);
    if (!saveElsewhere) {
      QCOMPARE(dialogs_->boxes.size(), 1);
      QVERIFY(dialogs_->save_requests.isEmpty());
      QVERIFY(!QFile::exists(elsewhere));
      return;
    }
    // The save dialog opens beside the cloud, not in the folder of the last save.
    QCOMPARE(dialogs_->save_requests,
             QList<QString>{QFileInfo(source).absolutePath() + "/scan.dxf"});
    if (dialog_cancelled) {  // cancelled, it says that no DXF was made
      QCOMPARE(dialogs_->boxes.size(), 2);
      QCOMPARE(dialogs_->boxes[1].text, Q(texts::kDxfCancelled));
      QVERIFY(!QFile::exists(elsewhere));
      return;
    }
    QCOMPARE(dialogs_->boxes.size(), 2);
    QCOMPARE(dialogs_->boxes[1].text, Q(texts::kDxfWritten));
    QCOMPARE(dialogs_->boxes[1].informative, QDir::toNativeSeparators(elsewhere));
    QCOMPARE(ReadAll(elsewhere),
             ReadAll(QStringLiteral(PELMORA_TEST_DATA_DIR "/worked_example_mesh_on.dxf")));
    // The next run still writes beside the file the box came from.
    QCOMPARE(form_->OpenTextFileDialog1.FileName(), source);
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::WindowWorkTest)
#include "window_work_test.moc"
