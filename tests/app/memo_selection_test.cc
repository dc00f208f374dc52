// What the text box hands out of its selection: X's PRIMARY selection is offered, its text made
// only when a paste asks for it, so that selecting a cloud of millions of lines costs nothing;
// copying takes the text at once, as it stands.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>
#include <memory>

#include "app/memo_edit.h"

namespace pelmora {
namespace {

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); }

// A text with CR LF, lone LF and lone CR breaks, more lines than one paragraph holds, and the
// characters the document keeps behind stand-ins and escapes.
std::u16string MixedText() {
  std::u16string text = u"ply\r\nA\u2028B\u2029C\uFDD0D\uFDD1E\uFDD2F\uFDD6G\nlone\rcr\r\n";
  for (int i = 0; i < 100; ++i) text += u"1.5 -2.25 " + std::u16string(1, u'a' + i % 26) + u"\r\n";
  return text + u"end";
}

QString Pasted(std::u16string text) {
  QString pasted = Q(text);
  return pasted.replace("\r\n", "\n").replace('\r', '\n');
}

}  // namespace

class MemoSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  // Ctrl+A offers the whole text: nothing is kept until it is asked for, and what is asked
  // for is the real text with "\n" breaks, made again for each paste and never stored.
  void SelectingAllOffersTheTextUnmade() {
    MemoEdit memo;
    memo.SetText(MixedText());
    memo.show();
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    std::unique_ptr<QMimeData> offer(memo.OfferSelection());
    QVERIFY(offer->QMimeData::formats().isEmpty());  // no text held by the offer itself
    QVERIFY(offer->hasText());
    QCOMPARE(offer->text(), Pasted(MixedText()));
    QCOMPARE(offer->text(), Pasted(MixedText()));
    QVERIFY(offer->QMimeData::formats().isEmpty());
    QCOMPARE(offer->data("text/plain"), Pasted(MixedText()).toUtf8());
  }

  // The offer outlives the selection (a middle click moves the cursor before it pastes) and
  // follows edits before it; an edit into the offered text, or a new document, ends it.
  void TheOfferFollowsTheBox_data() {
    QTest::addColumn<int>("edit_at");  // where "xy" is typed after the selection is offered
    QTest::addColumn<QString>("offered");
    const QString selected = QStringLiteral("B C D");
    QTest::newRow("nothing typed") << -1 << selected;
    QTest::newRow("typed before") << 0 << selected;
    QTest::newRow("typed just before") << 2 << selected;
    QTest::newRow("typed just after") << 7 << selected;
    QTest::newRow("typed at the end") << 11 << selected;
    QTest::newRow("typed inside") << 4 << QString();
  }
  void TheOfferFollowsTheBox() {
    QFETCH(int, edit_at);
    QFETCH(QString, offered);
    MemoEdit memo;
    memo.SetText(u"A\r\nB C D\r\nE");
    memo.show();
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(2);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    std::unique_ptr<QMimeData> offer(memo.OfferSelection());
    cursor.setPosition(0);
    memo.setTextCursor(cursor);  // the selection is gone, its text still in the box
    if (edit_at >= 0) {
      cursor.setPosition(edit_at);
      memo.setTextCursor(cursor);
      QTest::keyClicks(&memo, "xy");
    }
    QCOMPARE(offer->hasText(), !offered.isEmpty());
    QCOMPARE(offer->text(), offered);
    memo.SetText(u"another text");
    QVERIFY(!offer->hasText());
  }

  // Copy and Cut take the selected text at once: it stays on the clipboard whatever the box
  // does next, and Cut's own removal does not take it back.
  void CopyAndCutTakeTheText() {
    MemoEdit memo;
    memo.SetText(MixedText());
    memo.show();
    for (const auto& key : {QKeySequence::Copy, QKeySequence::Cut}) {
      memo.SetText(MixedText());
      memo.selectAll();
      QTest::keySequence(&memo, key);
      QTest::keyClicks(&memo, "replaced");
      QCOMPARE(QGuiApplication::clipboard()->text(), Pasted(MixedText()));
    }
    QCOMPARE(Q(memo.Text()), QStringLiteral("replaced"));
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::MemoSelectionTest)
#include "memo_selection_test.moc"
