// The main window driven as a user drives it: real controls, the real engine, real files; only
// the modal boxes and file dialogs are answered by FakeDialogs.
#include "app/form13.h"

#include <sys/stat.h>

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "app/application_title.h"
#include "app/memo_edit.h"
#include "app/screen_layout.h"
#include "conversion/messages/user_texts.h"
#include "fake_dialogs.h"
#include "scratch_places.h"

namespace pelmora {
namespace {

// How long an event waited for may take on a very busy machine before the test fails instead
// of hanging; what it waits for takes milliseconds.
constexpr int kPatienceMs = 60000;

const QByteArray kWorkedExample =
    "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
    "property float z\nend_header\n10.5 -20.25 300.125\n-120 40 12\n";

const QString kRefused = QStringLiteral("対応していないファイル形式です．");
const QString kWritten = QStringLiteral("DXF ファイルを作成しました．");

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); }

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// The file system that holds `path`; -1 if it cannot be told.
long long DeviceOf(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (long long)status.st_dev : -1;
}

// Puts QDir::tempPath() (the scratch folders) in `folder` while it lives.
class TemporaryFolderSetting {
 public:
  explicit TemporaryFolderSetting(const QString& folder)
      : variable_(ScratchPlacesHere().temporary_folder_variable),
        had_(qEnvironmentVariableIsSet(variable_)),
        previous_(qgetenv(variable_)) {
    qputenv(variable_, QFile::encodeName(QDir::toNativeSeparators(folder)));
  }
  ~TemporaryFolderSetting() {
    if (had_) {
      qputenv(variable_, previous_);
    } else {
      qunsetenv(variable_);
    }
  }

 private:
  const char* variable_;
  bool had_;
  QByteArray previous_;
};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class Form13Test : public QObject {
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

  // "Open PLY", the dialog confirming `path` with filter `filter_index`.
  void OpenThroughButton(const QString& path, int filter_index = 1) {
    dialogs_->open_answers.push_back(OpenFileChoice{path, filter_index});
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
  }

  // Typed, or pasted when long.
  void SetPitch(const QString& text) {
    form_->Edit1->selectAll();
    if (text.size() > 100) {
      form_->Edit1->insert(text);
    } else {
      QTest::keyClicks(form_->Edit1, text);
    }
  }

  // Puts the text box's cursor at `position` of its document, selecting from `anchor` if given.
  void PlaceCursor(int position, int anchor = -1) {
    QTextCursor cursor = form_->Memo1->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    if (anchor >= 0) cursor.setPosition(position, QTextCursor::KeepAnchor);
    form_->Memo1->setTextCursor(cursor);
  }

  // Drops `mime` on the text box in front of document position `position`, as a drag that
  // copies would.
  void DropOnMemo(const QMimeData& mime, int position) {
    QTextCursor at = form_->Memo1->textCursor();
    at.setPosition(position);
    const QRect caret = form_->Memo1->cursorRect(at);
    const QPoint point(caret.left() + 1, caret.center().y());
    QWidget* viewport = form_->Memo1->viewport();
    QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
  }

  // One step of an edit sequence, as a user makes it (positions are the document's).
  void EditStep(const QString& step) {
    MemoEdit* memo = form_->Memo1;
    const QString verb = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    const QStringList numbers = rest.split(u' ');
    if (verb == u"at") {
      PlaceCursor(numbers[0].toInt());
    } else if (verb == u"select") {
      PlaceCursor(numbers[1].toInt(), numbers[0].toInt());
    } else if (verb == u"end") {
      memo->moveCursor(QTextCursor::End);
    } else if (verb == u"key") {
      QTest::keyClick(memo,
                      rest == u"Delete"      ? Qt::Key_Delete
                      : rest == u"Backspace" ? Qt::Key_Backspace
                      : rest == u"Left"      ? Qt::Key_Left
                      : rest == u"Right"     ? Qt::Key_Right
                                             : Qt::Key_Return,
                      rest == u"ShiftReturn" ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (verb == u"ctrl-y") {
      QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
    } else if (verb == u"all") {
      QTest::keySequence(memo, QKeySequence::SelectAll);
    } else if (verb == u"undo") {
      QTest::keySequence(memo, QKeySequence::Undo);
    } else if (verb == u"redo") {
      QTest::keySequence(memo, QKeySequence::Redo);
    } else if (verb == u"cut") {
      QTest::keySequence(memo, QKeySequence::Cut);
    } else if (verb == u"copy") {
      QTest::keySequence(memo, QKeySequence::Copy);
    } else if (verb == u"paste") {
      QTest::keySequence(memo, QKeySequence::Paste);
    } else if (verb == u"clip") {  // another program's text on the clipboard
      QApplication::clipboard()->setText(rest);
    } else if (verb == u"type") {  // characters as a keyboard or input method sends them
      for (const QChar c : rest) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(memo, &press);
      }
    } else if (verb == u"drag") {  // "drag FROM TO AT": the selection FROM..TO, copied to AT
      PlaceCursor(numbers[1].toInt(), numbers[0].toInt());
      auto dragged = std::make_unique<QMimeData>();
      {
        // The drag carries what the box makes of its selection, as the clipboard does.
        QClipboard* clipboard = QApplication::clipboard();
        memo->copy();
        dragged->setText(clipboard->mimeData()->text());
        QCOMPARE(clipboard->mimeData()->formats(), QStringList{"text/plain"});
      }
      DropOnMemo(*dragged, numbers[2].toInt());
    } else {
      QFAIL(qPrintable("unknown step " + step));
    }
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<TForm13> form_;
  QString previous_current_dir_;

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // A stray output in the current folder would land here, where the tests look for it.
    previous_current_dir_ = QDir::currentPath();
    QDir::setCurrent(dir_->path());
    dialogs_ = std::make_unique<FakeDialogs>();
    form_ = std::make_unique<TForm13>(TFormatSettings{u'.'}, 1252);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    // Whatever a test did, every box and dialog came up with the normal cursor, and the
    // wait cursor is gone.
    QCOMPARE(dialogs_->asked_under_wait_cursor, 0);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    form_.reset();
    dialogs_.reset();
    QDir::setCurrent(previous_current_dir_);
    dir_.reset();
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("designGeometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Button1") << "Button1"
                             << "QPushButton" << QRect(8, 8, 75, 25) << "Open PLY";
    QTest::newRow("Memo1") << "Memo1"
                           << "pelmora::MemoEdit" << QRect(8, 72, 311, 185) << "";
    QTest::newRow("Button2") << "Button2"
                             << "QPushButton" << QRect(84, 8, 75, 25) << "to DXF";
    QTest::newRow("CheckBox1") << "CheckBox1"
                               << "QCheckBox" << QRect(8, 45, 56, 17) << "Y 反転";
    QTest::newRow("CheckBox2") << "CheckBox2"
                               << "QCheckBox" << QRect(89, 45, 56, 17) << "Z 反転";
    QTest::newRow("CheckBox3") << "CheckBox3"
                               << "QCheckBox" << QRect(165, 45, 76, 17) << "メッシュ作成";
    QTest::newRow("Edit1") << "Edit1"
                           << "QLineEdit" << QRect(247, 43, 50, 21) << "50.0";
    QTest::newRow("Label1") << "Label1"
                            << "QLabel" << QRect(303, 46, 16, 13) << "mm";
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, designGeometry);
    QFETCH(QString, caption);
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->metaObject()->className(), className);
    const double scale = DensityScale(QGuiApplication::primaryScreen());
    const QRect expected(Scaled(designGeometry.x(), scale), Scaled(designGeometry.y(), scale),
                         Scaled(designGeometry.width(), scale),
                         Scaled(designGeometry.height(), scale));
    if (name == "Label1") {
      // The static text grows to its text, and ends where the text box ends: inside the
      // window's margin, clear of the pitch box.
      QCOMPARE(control->y(), expected.y());
      QCOMPARE(control->height(), expected.height());
      QVERIFY(control->width() >= qMax(expected.width(), control->sizeHint().width()));
      QVERIFY(control->x() <= expected.x());
      QVERIFY(control->geometry().right() <= form_->Memo1->geometry().right());
      QVERIFY(control->x() > form_->Edit1->geometry().right());
    } else {
      QCOMPARE(control->geometry(), expected);
    }
    if (auto* option = qobject_cast<QCheckBox*>(control)) {
      // The caption shows whole: condensed if it must be, never clipped.
      QVERIFY(option->sizeHint().width() <= option->width() + 1);
    }
    QString shown;
    if (auto* b = qobject_cast<QAbstractButton*>(control)) shown = b->text();
    if (auto* e = qobject_cast<QLineEdit*>(control)) shown = e->text();
    if (auto* l = qobject_cast<QLabel*>(control)) shown = l->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(control)) shown = m->toPlainText();
    QCOMPARE(shown, caption);
    QCOMPARE(control->font().families().value(0), QStringLiteral("Tahoma"));
  }

  void initialState() {
    TForm13& form = *form_;
    QCOMPARE(form.objectName(), QStringLiteral("Form13"));
    QCOMPARE(form.metaObject()->className(), "pelmora::TForm13");
    QCOMPARE(form.windowTitle(), QStringLiteral("Pelmora"));
    const double scale = DensityScale(QGuiApplication::primaryScreen());
    const QSize client(Scaled(325, scale), Scaled(261, scale));
    QCOMPARE(form.size(), client);
    QCOMPARE(form.minimumSize(), client);
    QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form.pos(), CentredTopLeft(WorkAreaOf(&form), form.frameGeometry().size()));

    QVERIFY(form.BoxText().empty());
    QVERIFY(form.Memo1->toPlainText().isEmpty());
    for (QCheckBox* box : {form.CheckBox1, form.CheckBox2, form.CheckBox3}) {
      QVERIFY(box->isChecked());
      QVERIFY(!box->isTristate());
    }
    QCOMPARE(form.Edit1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QVERIFY(!form.Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(form.Edit1->validator() == nullptr);

    QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(form.Memo1->tabChangesFocus());
    QVERIFY(!form.Memo1->isReadOnly());
    QCOMPARE(form.Label1->focusPolicy(), Qt::NoFocus);
    QVERIFY(QFont::substitutes(QStringLiteral("Tahoma"))
                .contains(QStringLiteral("Noto Sans CJK JP"), Qt::CaseInsensitive));

    // Tab order: walk the focus chain from Button1.
    QList<QWidget*> order;
    QWidget* w = form.Button1;
    do {
      if (w->focusPolicy() & Qt::TabFocus) order << w;
      w = w->nextInFocusChain();
    } while (w != form.Button1);
    // The view's button comes after the seed's controls.
    const QList<QWidget*> expected{form.Button1,   form.Memo1,     form.Button2, form.CheckBox1,
                                   form.CheckBox2, form.CheckBox3, form.Edit1,   form.ViewButton};
    QCOMPARE(order, expected);
  }

  void keyboard() {
    TForm13& form = *form_;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Button1);

    const QList<QWidget*> order{form.Memo1,     form.Button2, form.CheckBox1, form.CheckBox2,
                                form.CheckBox3, form.Edit1,   form.ViewButton, form.Button1};
    for (QWidget* next : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(form.Button1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.ViewButton);
    QTest::keyClick(form.ViewButton, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.Edit1);
    QCOMPARE(form.Edit1->selectedText(), QStringLiteral("50.0"));  // entered by keyboard

    // Space toggles a check box; Enter or Space clicks a focused button, here "to DXF".
    form.CheckBox2->setFocus();
    QTest::keyClick(form.CheckBox2, Qt::Key_Space);
    QVERIFY(!form.CheckBox2->isChecked());
    form.Button2->setFocus();
    QTest::keyClick(form.Button2, Qt::Key_Return);
    QTest::keyClick(form.Button2, Qt::Key_Enter);
    QTest::keyClick(form.Button2, Qt::Key_Space);
    QCOMPARE(dialogs_->boxes.size(), 3);
    QCOMPARE(dialogs_->boxes[2].text, kRefused);

    // In the text box Enter is a line break and starts nothing.
    form.Memo1->setFocus();
    QTest::keyClicks(form.Memo1, "ply");
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    QTest::keyClicks(form.Memo1, "x");
    QTest::keyClick(form.Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(Q(form.BoxText()), QStringLiteral("ply\r\nx\r\n"));
    QCOMPARE(dialogs_->boxes.size(), 3);
    // Nor does Enter in the pitch box.
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QCOMPARE(dialogs_->boxes.size(), 3);

    // Ctrl+O opens the dialog of "Open PLY", wherever the focus is.
    for (QWidget* focus : {static_cast<QWidget*>(form.Memo1), static_cast<QWidget*>(form.Edit1)}) {
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    }
    QCOMPARE(dialogs_->open_requests.size(), 2);
  }

  void emptyBoxIsRefused() {
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, kRefused);
    QCOMPARE(dialogs_->boxes[0].title, ApplicationTitle());
    QVERIFY(!dialogs_->boxes[0].error);
    QVERIFY(dialogs_->save_requests.isEmpty());
    QVERIFY(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }

  void workedExampleWritesBesideThePly() {
    const QString ply = WriteFile("scan.ply", kWorkedExample);
    OpenThroughButton(ply);
    QVERIFY(dialogs_->boxes.isEmpty());
    QCOMPARE(form_->Memo1->toPlainText(), QString::fromLatin1(kWorkedExample));
    QTest::mouseClick(form_->CheckBox3, Qt::LeftButton);
    QVERIFY(!form_->CheckBox3->isChecked());

    QCOMPARE(form_->windowTitle(), QStringLiteral("Pelmora - scan.ply"));  // the box's file

    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, kWritten);
    QCOMPARE(dialogs_->boxes[0].informative,  // where it is, as the system writes paths
             QDir::toNativeSeparators(dir_->filePath("scan.dxf")));
    QVERIFY(!dialogs_->boxes[0].error);
    QVERIFY(dialogs_->save_requests.isEmpty());

    const QByteArray dxf = ReadAll(dir_->filePath("scan.dxf"));
    QVERIFY(!dxf.isEmpty());
    QCOMPARE(dxf, ReadAll(QStringLiteral(PELMORA_TEST_DATA_DIR "/worked_example_mesh_off.dxf")));
    QCOMPARE(ReadAll(ply), kWorkedExample);  // the source is never written
  }

  // A floating-point fault reaches the error box and the window goes on.
  // A file named in any script is read, and its drawing written beside it under its own name:
  // on Windows too, where the ANSI code page would make question marks of such a name.
  void fileNamedInAnyScript() {
    const QString name = QStringLiteral("点群 скан");
    const QString ply = WriteFile(name + ".ply", kWorkedExample);
    OpenThroughButton(ply);
    QVERIFY(dialogs_->boxes.isEmpty());
    QCOMPARE(form_->windowTitle(), "Pelmora - " + name + ".ply");
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, kWritten);
    const QString dxf = dir_->filePath(name + ".dxf");
    QCOMPARE(dialogs_->boxes[0].informative, QDir::toNativeSeparators(dxf));
    QCOMPARE(ReadAll(dxf),
             ReadAll(QStringLiteral(PELMORA_TEST_DATA_DIR "/worked_example_mesh_on.dxf")));
  }

  void zeroPitchShowsTheErrorBox() {
    const QString ply = WriteFile("scan.ply", kWorkedExample);
    OpenThroughButton(ply);
    SetPitch("0");
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, QStringLiteral("0 による浮動小数点数除算."));
    QCOMPARE(dialogs_->boxes[0].title, ApplicationTitle());
    QVERIFY(dialogs_->boxes[0].error);
    QVERIFY(!QFile::exists(dir_->filePath("scan.dxf")));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
    QCOMPARE(Q(form_->BoxText()), QString::fromLatin1(kWorkedExample).replace("\n", "\r\n"));

    SetPitch("50.0");
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 2);
    QCOMPARE(dialogs_->boxes[1].text, kWritten);
    QVERIFY(QFile::exists(dir_->filePath("scan.dxf")));
  }

  // The decimal separator read at start-up is the one the pitch is read with.
  void pitchReadWithTheStartupSeparator_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("pitch");
    QTest::addColumn<bool>("zero");
    QTest::newRow("comma locale, comma pitch") << QChar(',') << "0,0" << true;
    QTest::newRow("point locale, comma pitch is no number") << QChar('.') << "0,0" << false;
    QTest::newRow("comma locale, point pitch is no number") << QChar(',') << "0.0" << false;
    // The box takes a text of any length: cut short, these zeros would be the whole pitch.
    QTest::newRow("long pitch kept whole") << QChar('.') << QString(40000, u'0') + "50.0" << false;
  }
  void pitchReadWithTheStartupSeparator() {
    QFETCH(QChar, separator);
    QFETCH(QString, pitch);
    QFETCH(bool, zero);
    form_ = std::make_unique<TForm13>(TFormatSettings{char16_t(separator.unicode())}, 1252);
    form_->show();
    OpenThroughButton(WriteFile("scan.ply", kWorkedExample));
    SetPitch(pitch);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].error, zero);
    QCOMPARE(QFile::exists(dir_->filePath("scan.dxf")), !zero);
  }

  // Each failure of "Open PLY" reaches the error box; the box keeps its text, while the
  // dialog already remembers the new name and filter.
  void openFailures_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");  // empty: no such file
    QTest::addColumn<qsizetype>("capacity");
    QTest::addColumn<QString>("shownStart");
    QTest::addColumn<QString>("shownEnd");
    QTest::newRow("missing file") << "missing.ply" << QByteArray() << MemoEdit::kDefaultCapacity
                                  << "ファイル %1 は開けません。 "
                                  << " ";
    QTest::newRow("ill-formed UTF-8 after the mark")
        << "bad.ply" << QByteArray("\xEF\xBB\xBFply\n\xC3\x28\n") << MemoEdit::kDefaultCapacity
        << "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."
        << "存在しません.";
    QTest::newRow("more than the box takes")
        << "big.ply" << QByteArray(kWorkedExample + "1 2 3\n")
        << qsizetype(kWorkedExample.size() + 8) << "テキストがメモの容量を超えています."
        << "超えています.";
  }
  void openFailures() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, capacity);
    QFETCH(QString, shownStart);
    QFETCH(QString, shownEnd);
    const QString first = WriteFile("first.ply", kWorkedExample);
    OpenThroughButton(first);
    const std::u16string before = form_->BoxText();
    form_->Memo1->SetCapacity(capacity);

    const QString path = bytes.isEmpty() ? dir_->filePath(fileName) : WriteFile(fileName, bytes);
    OpenThroughButton(path, 2);
    if (!dialogs_->boxes.isEmpty() && dialogs_->boxes[0].question) {
      // A seven-line text the box cannot hold is offered to be converted from its file;
      // "いいえ" refuses it as it always was.
      QCOMPARE(dialogs_->boxes[0].text, Q(texts::kConvertTooLongTextFromFileQuestion));
      dialogs_->boxes.removeFirst();
    }
    QCOMPARE(dialogs_->boxes.size(), 1);
    const FakeDialogs::Box& box = dialogs_->boxes[0];
    QVERIFY(box.error);
    QCOMPARE(box.title, ApplicationTitle());
    if (shownStart.contains("%1")) shownStart = shownStart.arg(path);
    QVERIFY2(box.text.startsWith(shownStart), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(shownEnd), qPrintable(box.text));
    QVERIFY(form_->BoxText() == before);
    QCOMPARE(form_->OpenTextFileDialog1.FileName(), path);
    QCOMPARE(form_->OpenTextFileDialog1.FilterIndex(), 2);
    // The box's file, and where the next DXF goes: beside the new name.
    QCOMPARE(form_->windowTitle(),
             "Pelmora - first.ply - " +
                 Q(texts::TitleDxfGoesTo(View(QFileInfo(path).completeBaseName() + ".dxf"))));

    // The window goes on: a conversion now writes beside the new name.
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 2);
    QCOMPARE(dialogs_->boxes[1].text, kWritten);
    QVERIFY(
        QFile::exists(QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + ".dxf"));
  }

  void openDialogSettingsAndMemory() {
    const QString first = WriteFile("first.ply", kWorkedExample);
    OpenThroughButton(first, 4);
    QCOMPARE(dialogs_->open_requests.size(), 1);
    const OpenFileRequest& opening = dialogs_->open_requests[0];
    QCOMPARE(opening.filters,
             (QStringList{"*.ply", "*.xyz *.csv *.txt *.asc *.pts", "*.las", "*.laz", "*.e57",
                          "*.*"}));
    QCOMPARE(opening.filterIndex, 1);
    QVERIFY(opening.fileName.isEmpty());
    QCOMPARE(opening.defaultSuffix, QStringLiteral("ply"));

    // Cancelled: nothing changes, and the next dialog starts at the file chosen last.
    form_->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->Memo1, "7 8 9");
    const std::u16string edited = form_->BoxText();
    QTest::mouseClick(form_->Button1, Qt::LeftButton);  // no answer queued: cancelled
    QCOMPARE(dialogs_->open_requests.size(), 2);
    QCOMPARE(dialogs_->open_requests[1].fileName, first);
    QCOMPARE(dialogs_->open_requests[1].filterIndex, 4);
    QVERIFY(form_->BoxText() == edited);
    QCOMPARE(form_->OpenTextFileDialog1.FileName(), first);
    QVERIFY(dialogs_->boxes.isEmpty());

    // The edited text is converted, beside the file opened before.
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, kWritten);
    QVERIFY(ReadAll(dir_->filePath("first.dxf")).contains("7\r\n"));
  }

  void equalTextLeavesTheBoxUntouched() {
    const QString first = WriteFile("first.ply", kWorkedExample);
    const QString same = WriteFile("same.ply", QByteArray(kWorkedExample).replace("\n", "\r\n"));
    OpenThroughButton(first);
    QTextCursor cursor = form_->Memo1->textCursor();
    cursor.setPosition(7);
    form_->Memo1->setTextCursor(cursor);
    OpenThroughButton(same);
    QCOMPARE(form_->Memo1->textCursor().position(), 7);
    QCOMPARE(form_->OpenTextFileDialog1.FileName(), same);

    OpenThroughButton(WriteFile("other.ply", "ply\n"));
    QCOMPARE(Q(form_->BoxText()), QStringLiteral("ply\r\n"));
    QCOMPARE(form_->Memo1->textCursor().position(), 0);
  }

  // The box hands the conversion exactly its text: only CR LF, CR and LF break lines.
  void boxTextIsExact_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("held");
    QTest::newRow("line separator") << u"a\u2028b\r\nc"_qs << u"a\u2028b\r\nc"_qs;
    QTest::newRow("no-break space") << u"1\u00A02 3"_qs << u"1\u00A02 3"_qs;
    QTest::newRow("form feed and NEL") << u"a\fb\u0085c"_qs << u"a\fb\u0085c"_qs;
    QTest::newRow("paragraph separator") << u"a\u2029b\r\n\u2029"_qs << u"a\u2029b\r\n\u2029"_qs;
    QTest::newRow("frame marks") << u"\uFDD0a\uFDD1\r\n"_qs << u"\uFDD0a\uFDD1\r\n"_qs;
    QTest::newRow("lone LF and CR become CR LF") << u"a\nb\rc\n\r"_qs << u"a\r\nb\r\nc\r\n\r\n"_qs;
    QTest::newRow("cut at the first NUL") << QString::fromUtf16(u"ab\0cd", 5) << u"ab"_qs;
  }
  void boxTextIsExact() {
    QFETCH(QString, given);
    QFETCH(QString, held);
    form_->Memo1->SetText(
        std::u16string_view(reinterpret_cast<const char16_t*>(given.utf16()), given.size()));
    QCOMPARE(Q(form_->BoxText()), held);

    // Edits before, between and after the kept characters move them along.
    form_->Memo1->setFocus();
    form_->Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form_->Memo1, "XY");
    QTest::keyClick(form_->Memo1, Qt::Key_Backspace);
    QTest::keyClick(form_->Memo1, Qt::Key_Return);
    form_->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->Memo1, "Z");
    QCOMPARE(Q(form_->BoxText()), "X\r\n" + held + "Z");
  }

  // A long text is held in paragraphs of many lines; edits anywhere keep it exact, and a
  // soft break typed with Shift+Enter is a line break like any other.
  void longTextStaysExactUnderEdits() {
    QString given;
    for (int i = 0; i < 100; ++i) {
      given += QString::number(i) + (i == 40 ? u"\u2028x"_qs : i == 64 ? u"\u2029y"_qs : u""_qs);
      given += i % 3 == 0 ? u"\n"_qs : u"\r\n"_qs;
    }
    form_->Memo1->SetText(
        std::u16string_view(reinterpret_cast<const char16_t*>(given.utf16()), given.size()));
    QString held = given;
    held.replace(u"\r\n"_qs, u"\n"_qs).replace(u"\n"_qs, u"\r\n"_qs);
    QCOMPARE(Q(form_->BoxText()), held);
    QCOMPARE(form_->Memo1->toPlainText().count(u'\n'), 100);  // the kept characters break no line

    // Remove the break after line 31 and the one after line 63: the kept characters
    // behind them move along.
    form_->Memo1->setFocus();
    for (const QString& end_of_line : {u"31\r\n"_qs, u"63\r\n"_qs}) {
      const int at = Q(form_->BoxText()).indexOf(end_of_line);
      const int position = at - Q(form_->BoxText()).left(at).count(u"\r\n"_qs) + 2;
      QTextCursor cursor = form_->Memo1->textCursor();
      cursor.setPosition(position);
      form_->Memo1->setTextCursor(cursor);
      QTest::keyClick(form_->Memo1, Qt::Key_Delete);
      held.replace(end_of_line, end_of_line.left(2));
    }
    form_->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->Memo1, "a");
    QTest::keyClick(form_->Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(form_->Memo1, "b");
    QCOMPARE(Q(form_->BoxText()), held + u"a\r\nb"_qs);
  }

  // Undo, redo, cut, paste and drags keep the text exact: what the run receives is checked
  // after each sequence, and what left the box on the clipboard where it matters. Document
  // positions of "1 2 3\u20284 5 6\r\n7 8 9": the U+2028 is at 5, the line break at 11.
  void editSequences_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("clipboard");  // null: not looked at
    const QString kept = u"1 2 3\u20284 5 6\r\n7 8 9"_qs;
    QTest::newRow("delete, undo") << kept << QStringList{"at 5", "key Delete", "undo"} << kept
                                  << QString();
    QTest::newRow("delete, undo, redo") << kept << QStringList{"at 5", "key Delete", "undo", "redo"}
                                        << u"1 2 34 5 6\r\n7 8 9"_qs << QString();
    QTest::newRow("delete, undo, redo by Ctrl+Y")
        << kept << QStringList{"at 5", "key Delete", "undo", "ctrl-y"} << u"1 2 34 5 6\r\n7 8 9"_qs
        << QString();
    // A text that holds a stand-in itself: the document holds it behind an escape, and the two
    // are one character to delete and to step over.
    const QString escaped = u"a\uFDD2b"_qs;  // document: a, escape, U+FDD2, b
    QTest::newRow("Backspace after an escaped character deletes it whole")
        << escaped << QStringList{"at 3", "key Backspace"} << u"ab"_qs << QString();
    QTest::newRow("Delete before an escaped character deletes it whole, undo")
        << escaped << QStringList{"at 1", "key Delete", "undo"} << escaped << QString();
    QTest::newRow("Delete before an escaped character deletes it whole")
        << escaped << QStringList{"at 1", "key Delete"} << u"ab"_qs << QString();
    QTest::newRow("the cursor steps over an escaped character to the right")
        << escaped << QStringList{"at 1", "key Right", "type x"} << u"a\uFDD2xb"_qs << QString();
    QTest::newRow("the cursor steps over an escaped character to the left")
        << escaped << QStringList{"at 3", "key Left", "type x"} << u"ax\uFDD2b"_qs << QString();
    QTest::newRow("a cursor put inside an escaped character goes past it")
        << escaped << QStringList{"at 0", "at 2", "type x"} << u"a\uFDD2xb"_qs << QString();
    QTest::newRow("backspace over a line break, undo")
        << kept << QStringList{"at 12", "key Backspace", "undo"} << kept << QString();
    QTest::newRow("select all, cut, paste")
        << kept << QStringList{"all", "cut", "paste"} << kept << u"1 2 3\u20284 5 6\n7 8 9"_qs;
    QTest::newRow("cut, paste elsewhere")
        << kept << QStringList{"select 4 7", "cut", "end", "paste"}
        << u"1 2  5 6\r\n7 8 93\u20284"_qs << u"3\u20284"_qs;
    QTest::newRow("cut, paste elsewhere, undo both")
        << kept << QStringList{"select 4 7", "cut", "end", "paste", "undo", "undo"} << kept
        << QString();
    const QString outside = u"a\u2029b\r\nc\rd\ne\uFDD0\uFDD1\uFDD2\uFDD6f|"_qs;
    const QString outside_held = u"a\u2029b\r\nc\r\nd\r\ne\uFDD0\uFDD1\uFDD2\uFDD6f|"_qs;
    QTest::newRow("paste from outside") << kept << QStringList{"clip " + outside, "at 0", "paste"}
                                        << outside_held + kept << QString();
    QTest::newRow("paste from outside, copy it back")
        << QString() << QStringList{"clip " + outside, "paste", "all", "copy"} << outside_held
        << QString(outside).replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    QTest::newRow("paste from outside, undo")
        << kept << QStringList{"clip " + outside, "at 0", "paste", "undo"} << kept << QString();
    QTest::newRow("drag within the box") << kept << QStringList{"drag 4 7 16"}
                                         << u"1 2 3\u20284 5 6\r\n7 8 3\u202849"_qs << QString();
    QTest::newRow("drag within the box, undo")
        << kept << QStringList{"drag 4 7 16", "undo"} << kept << QString();
    QTest::newRow("Enter after a real U+2028") << kept << QStringList{"at 6", "key Return"}
                                               << u"1 2 3\u2028\r\n4 5 6\r\n7 8 9"_qs << QString();
    QTest::newRow("Shift+Enter before a real U+2028")
        << kept << QStringList{"at 5", "key ShiftReturn"} << u"1 2 3\r\n\u20284 5 6\r\n7 8 9"_qs
        << QString();
    QTest::newRow("typed break-like characters stay characters")
        << kept << QStringList{u"type \u2028\u2029\uFDD0\uFDD1\uFDD6"_qs, "undo", "redo"}
        << u"\u2028\u2029\uFDD0\uFDD1\uFDD6"_qs + kept << QString();
    QTest::newRow("copy keeps a no-break space")
        << u"1\u00A02 3"_qs << QStringList{"all", "copy", "end", "paste"}
        << u"1\u00A02 31\u00A02 3"_qs << u"1\u00A02 3"_qs;
  }
  void editSequences() {
    QFETCH(QString, given);
    QFETCH(QStringList, steps);
    QFETCH(QString, received);
    QFETCH(QString, clipboard);
    form_->Memo1->SetText(View(given));
    form_->Memo1->setFocus();
    for (const QString& step : steps) {
      EditStep(step);
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(Q(form_->BoxText()), received);
    if (!clipboard.isNull()) QCOMPARE(QApplication::clipboard()->text(), clipboard);
  }

  // The issue's own case end to end: a vertex line holding a real U+2028 is one vertex line
  // after deleting and undoing it, as after loading.
  void undoneDeletionConvertsAsLoaded() {
    const QString ply = WriteFile(
        "sep.ply", QString(u"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
                           u"property float y\nproperty float z\nend_header\n1 2 3\u20284 5 6\n"_qs)
                       .toUtf8()
                       .prepend("\xEF\xBB\xBF"));
    OpenThroughButton(ply);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    const QByteArray loaded = ReadAll(dir_->filePath("sep.dxf"));
    QVERIFY(!loaded.isEmpty());
    const QString text = Q(form_->BoxText());
    const int at = text.indexOf(u'\u2028');
    PlaceCursor(at - text.left(at).count(u"\r\n"_qs));  // one document unit per line break
    QTest::keyClick(form_->Memo1, Qt::Key_Delete);
    QCOMPARE(Q(form_->BoxText()), QString(text).remove(at, 1));
    QTest::keySequence(form_->Memo1, QKeySequence::Undo);
    QVERIFY(QFile::remove(dir_->filePath("sep.dxf")));
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(ReadAll(dir_->filePath("sep.dxf")), loaded);
    QCOMPARE(loaded.count("\nPOINT\r"), 1);
  }

  // Loading and converting show the wait cursor while they work, after one repaint of the
  // window, and give the normal cursor back on every way out, before any box or dialog (the
  // fake dialogs count those asked under the wait cursor; cleanup() checks none was).
  void waitCursorDuringWork_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown");  // the box shown after the work, if any
    QTest::newRow("load") << "load"
                          << "";
    QTest::newRow("load a missing file") << "load missing"
                                         << "error";
    QTest::newRow("load at start-up") << "start-up"
                                      << "";
    QTest::newRow("load a missing file at start-up") << "start-up missing"
                                                     << "error";
    QTest::newRow("run") << "run"
                         << "message";
    QTest::newRow("run, zero pitch") << "run zero"
                                     << "error";
    QTest::newRow("run without a file, saved") << "run save"
                                               << "message";
  }
  void waitCursorDuringWork() {
    QFETCH(QString, action);
    QFETCH(QString, shown);
    const QString ply = WriteFile("scan.ply", kWorkedExample);
    if (action.startsWith(u"run")) {
      if (action == u"run save") {
        form_->Memo1->SetText(View(QString::fromLatin1(kWorkedExample)));
        dialogs_->save_answers.push_back(dir_->filePath("saved.dxf"));
      } else {
        OpenThroughButton(ply);
      }
      if (action == u"run zero") SetPitch("0");
    }
    QApplication::processEvents();

    PaintCounter counter(form_.get());
    QList<int> shapes;  // the override cursor at each start of work; -1: none
    int paints_before_work = -1;
    form_->SetWorkObserver([&] {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      shapes << (cursor != nullptr ? int(cursor->shape()) : -1);
      paints_before_work = counter.paints;
    });
    // Clicked without processing events on the way, so that the only paint before the work
    // is the one the window makes itself.
    const QString target = action.endsWith(u"missing") ? dir_->filePath("missing.ply") : ply;
    if (action.startsWith(u"load")) {
      dialogs_->open_answers.push_back(OpenFileChoice{target, 1});
      form_->Button1->click();
    } else if (action.startsWith(u"start-up")) {
      form_->OpenFromCommandLine({"Pelmora", target});
      QTRY_COMPARE_WITH_TIMEOUT(shapes.size(), 1, kPatienceMs);
    } else {
      form_->Button2->click();
    }
    QCOMPARE(shapes, QList<int>{Qt::WaitCursor});
    QVERIFY(paints_before_work > 0);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(dialogs_->boxes.size(), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty()) QCOMPARE(dialogs_->boxes[0].error, shown == u"error");
  }

  // `Pelmora FILE` opens FILE once the event loop runs, as "Open PLY" would: its full path is
  // the dialog's file name. A missing FILE shows the error box and leaves the box empty.
  void commandLineOpensTheFile_data() {
    QTest::addColumn<QStringList>("arguments");  // after the program's name; %1: the folder
    QTest::addColumn<QString>("fileName");       // the dialog's afterwards
    QTest::addColumn<bool>("loaded");
    QTest::newRow("full path") << QStringList{"%1/scan.ply"} << "%1/scan.ply" << true;
    QTest::newRow("relative to the current folder")
        << QStringList{"scan.ply"} << "%1/scan.ply" << true;
    QTest::newRow("the first of several")
        << QStringList{"scan.ply", "other.ply"} << "%1/scan.ply" << true;
    QTest::newRow("missing file") << QStringList{"gone.ply"} << "%1/gone.ply" << false;
    QTest::newRow("nothing named") << QStringList{} << "" << false;
  }
  void commandLineOpensTheFile() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, fileName);
    QFETCH(bool, loaded);
    WriteFile("scan.ply", kWorkedExample);
    const QString folder = QDir(dir_->path()).canonicalPath();
    for (QString& argument : arguments) argument.replace("%1", folder);
    fileName.replace("%1", folder);

    form_->OpenFromCommandLine(QStringList{"Pelmora"} + arguments);
    QVERIFY(form_->BoxText().empty());  // not before the event loop runs
    // Queued after the open: once it has run, the open has run to its end, and what that
    // queued in turn runs with the events still waiting.
    bool opened = false;
    QMetaObject::invokeMethod(
        form_.get(), [&] { opened = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(opened, kPatienceMs);
    QCoreApplication::processEvents();
    QCOMPARE(form_->OpenTextFileDialog1.FileName(), fileName);
    QVERIFY(dialogs_->open_requests.isEmpty());
    if (loaded) {
      QVERIFY(dialogs_->boxes.isEmpty());
      QCOMPARE(Q(form_->BoxText()), QString::fromLatin1(kWorkedExample).replace("\n", "\r\n"));
    } else {
      QVERIFY(form_->BoxText().empty());
      QCOMPARE(dialogs_->boxes.size(), fileName.isEmpty() ? 0 : 1);
      if (!fileName.isEmpty()) {
        QVERIFY(dialogs_->boxes[0].error);
        QVERIFY2(dialogs_->boxes[0].text.startsWith("ファイル " + fileName + " は開けません。"),
                 qPrintable(dialogs_->boxes[0].text));
      }
    }
  }

  // Deleting a kept character removes it; the breaks after it stay what they were.
  void deletingAKeptCharacter() {
    form_->Memo1->SetText(u"a\u2029b\r\nc\u2029d");
    QTextCursor cursor = form_->Memo1->textCursor();
    cursor.setPosition(1);
    cursor.deleteChar();  // the first U+2029
    QCOMPARE(Q(form_->BoxText()), u"ab\r\nc\u2029d"_qs);
  }

  // The same characters through a file loaded by "Open PLY".
  void loadedTextKeepsItsCharacters() {
    const QString path =
        WriteFile("odd.ply", QString(u"\uFEFFply\u2028x\r\n1\u00A02\f3\u20294\n"_qs).toUtf8());
    OpenThroughButton(path);
    QVERIFY(dialogs_->boxes.isEmpty());
    QCOMPARE(Q(form_->BoxText()), u"ply\u2028x\r\n1\u00A02\f3\u20294\r\n"_qs);
  }

  // With no file ever chosen the drawing is not written as a hidden ".dxf" in the current
  // folder: a save dialog asks where; cancelling it leaves no file and says that none was made.
  void noFileChosenAsksWhereToSave() {
    form_->Memo1->SetText(std::u16string(
        reinterpret_cast<const char16_t*>(QString::fromLatin1(kWorkedExample).utf16())));
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->save_requests, QList<QString>{QString()});
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, Q(texts::kDxfCancelled));
    QVERIFY(dialogs_->boxes[0].informative.isEmpty());
    dialogs_->boxes.clear();
    QVERIFY(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());

    const QString target = dir_->filePath("typed.dxf");
    dialogs_->save_answers.push_back(target);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->save_requests.size(), 2);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, kWritten);
    const QByteArray written = ReadAll(target);
    QVERIFY(written.contains("AC1009"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"typed.dxf"});

    // Saved again: the dialog starts at the name chosen last and the file is replaced.
    dialogs_->save_answers.push_back(target);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->save_requests[2], target);
    QCOMPARE(dialogs_->boxes.size(), 2);
    QCOMPARE(ReadAll(target), written);

    // A text that is refused asks nothing.
    form_->Memo1->SetText(u"not a ply\r\n");
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->save_requests.size(), 3);
    QCOMPARE(dialogs_->boxes.last().text, kRefused);
  }

  // A save through the save dialog replaces the chosen file whole, wherever the drawing was
  // made: also when the scratch folder and the chosen one are on different file systems.
  void saveAcrossFileSystems_data() {
    QTest::addColumn<QString>("scratchBase");
    QTest::addColumn<QString>("targetBase");
    const ScratchPlaces places = ScratchPlacesHere();
    QTest::newRow(qPrintable("one file system: " + places.one)) << places.one << places.one;
    QTest::newRow(qPrintable("made in " + places.one + ", saved to " + places.other))
        << places.one << places.other;
    QTest::newRow(qPrintable("made in " + places.other + ", saved to " + places.one))
        << places.other << places.one;
  }
  void saveAcrossFileSystems() {
    QFETCH(QString, scratchBase);
    QFETCH(QString, targetBase);
    if (!QFileInfo(scratchBase).isDir() || !QFileInfo(targetBase).isDir()) {
      QSKIP("no such folder here");
    }
    QTemporaryDir scratch(scratchBase + "/pelmora-scratch-XXXXXX");
    QTemporaryDir chosen(targetBase + "/pelmora-chosen-XXXXXX");
    QVERIFY(scratch.isValid() && chosen.isValid());
    if (scratchBase != targetBase && DeviceOf(scratch.path()) == DeviceOf(chosen.path())) {
      QSKIP("both folders are on one file system here");
    }
    TemporaryFolderSetting scratch_folder(scratch.path());

    const QString target = chosen.filePath("saved.dxf");
    const QByteArray old_bytes = "an older drawing\r\n";
    {
      QFile old(target);
      QVERIFY(old.open(QIODevice::WriteOnly) && old.write(old_bytes) == old_bytes.size());
    }
    form_->Memo1->SetText(View(QString::fromLatin1(kWorkedExample)));
    dialogs_->save_answers.push_back(target);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, kWritten);
    QCOMPARE(ReadAll(target),
             ReadAll(QStringLiteral(PELMORA_TEST_DATA_DIR "/worked_example_mesh_on.dxf")));
    // Nothing left behind: no temporary beside the file, no scratch drawing.
    QCOMPARE(QDir(chosen.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.dxf"});
    QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // A folder that is not there: the message says so and nothing is written anywhere.
    dialogs_->save_answers.push_back(chosen.filePath("no such folder/saved.dxf"));
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->boxes.size(), 2);
    QCOMPARE(dialogs_->boxes[1].text, Q(texts::kDxfNotWritten));
    QCOMPARE(QDir(chosen.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"saved.dxf"});
  }

  void droppedFileOpens_data() {
    QTest::addColumn<bool>("onTheTextBox");
    QTest::newRow("on the window") << false;
    QTest::newRow("on the text box") << true;
  }
  void droppedFileOpens() {
    QFETCH(bool, onTheTextBox);
    const QString path = WriteFile("dropped.ply", kWorkedExample);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QWidget* target = onTheTextBox ? form_->Memo1->viewport() : static_cast<QWidget*>(form_.get());
    const QPoint at = target->rect().center();
    // A drag that may only move the file is refused: the file is read, never taken away.
    QDragEnterEvent move_only(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move_only);
    QVERIFY(!move_only.isAccepted());
    // One that may copy or move it is taken as a copy, also when Shift proposes a move.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(enter.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QTRY_COMPARE_WITH_TIMEOUT(form_->OpenTextFileDialog1.FileName(), path, kPatienceMs);
    QCOMPARE(Q(form_->BoxText()), QString::fromLatin1(kWorkedExample).replace("\n", "\r\n"));
    QVERIFY(dialogs_->open_requests.isEmpty());
  }

  // A screen reader reads the text's own characters where the document holds stand-ins and
  // escapes, at the document's positions, and what it writes goes in as typing would.
  void screenReadersGetTheRealCharacters() {
    // Document: a, stand-in of U+2028, b, escape, U+FDD2, c, line break, d.
    form_->Memo1->SetText(u"a\u2028b\uFDD2c\r\nd");
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(form_->Memo1);
    QVERIFY(memo != nullptr);
    QAccessibleTextInterface* text = memo->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 8);
    const QString readable = u"a\u2028b\u2060\uFDD2c\nd"_qs;
    QCOMPARE(text->text(0, 8), readable);
    QCOMPARE(memo->text(QAccessible::Value), readable);
    QCOMPARE(text->text(3, 5), u"\u2060\uFDD2"_qs);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), u"\u2028"_qs);
    QCOMPARE(start, 1);
    QCOMPARE(end, 2);
    QCOMPARE(text->textAtOffset(7, QAccessible::LineBoundary, &start, &end), u"d"_qs);
    QVERIFY(memo->state().multiLine && memo->state().editable);

    text->setSelection(0, 0, 3);
    QCOMPARE(form_->Memo1->textCursor().selectedText(), u"a\uFDD2b"_qs);
    memo->editableTextInterface()->insertText(0, u"x\u2028"_qs);
    QCOMPARE(Q(form_->BoxText()), u"x\u2028a\u2028b\uFDD2c\r\nd"_qs);
  }

  // A window made larger gives the room to the text box; the controls above stay where they
  // are, and the window is never smaller than its design.
  void aLargerWindowGivesTheTextBoxTheRoom() {
    QList<QRect> above;
    for (QWidget* control :
         {static_cast<QWidget*>(form_->Button1), static_cast<QWidget*>(form_->Button2),
          static_cast<QWidget*>(form_->CheckBox3), static_cast<QWidget*>(form_->Edit1),
          static_cast<QWidget*>(form_->Label1)}) {
      above << control->geometry();
    }
    const QSize design = form_->size();
    const QRect memo = form_->Memo1->geometry();
    form_->resize(design + QSize(200, 120));
    QCOMPARE(form_->Memo1->geometry(), memo.adjusted(0, 0, 200, 120));
    QList<QRect> after;
    for (QWidget* control :
         {static_cast<QWidget*>(form_->Button1), static_cast<QWidget*>(form_->Button2),
          static_cast<QWidget*>(form_->CheckBox3), static_cast<QWidget*>(form_->Edit1),
          static_cast<QWidget*>(form_->Label1)}) {
      after << control->geometry();
    }
    QCOMPARE(after, above);
    form_->resize(10, 10);
    QCOMPARE(form_->size(), design);
    QCOMPARE(form_->Memo1->geometry(), memo);
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::Form13Test)
#include "form13_test.moc"
