// What the text box hands out of its selection: X's PRIMARY selection is offered, its text made
// only when a paste asks for it, so that selecting a cloud of millions of lines costs nothing;
// copying takes the text at once, as it stands.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>
#include <memory>

#include "app/memo_edit.h"
#include "app/memo_text.h"

namespace pelmora {
namespace {

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); }

// A text with CR LF, lone LF and lone CR breaks, more lines than one paragraph holds, the
// characters the document keeps behind stand-ins and escapes, and more units than the box takes
// at once.
std::u16string MixedText() {
  std::u16string text = u"ply\r\nA\u2028B\u2029C\uFDD0D\uFDD1E\uFDD2F\uFDD6G\nlone\rcr\r\n";
  for (int i = 0; i < 6000; ++i) text += u"1.5 -2.25 " + std::u16string(1, u'a' + i % 26) + u"\r\n";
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

  // A large offer outlives the selection (a middle click moves the cursor before it pastes)
  // and follows edits before it; an edit into the offered text, or a new document, ends it. A
  // small selection is taken at once, as Qt takes it, and stays whatever the box does.
  void TheOfferFollowsTheBox_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("typed");  // where "xy" is typed after the selection is offered
    QTest::addColumn<bool>("kept");
    for (const bool large : {false, true}) {
      const char* size = large ? "large" : "small";
      for (const char* where : {"nowhere", "before", "just before", "just after", "at the end"}) {
        QTest::addRow("%s, typed %s", size, where) << large << QString(where) << true;
      }
      QTest::addRow("%s, typed inside", size) << large << QStringLiteral("inside") << !large;
    }
  }
  void TheOfferFollowsTheBox() {
    QFETCH(bool, large);
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    std::u16string selected = u"B C D";
    if (large) {
      selected = u"B";
      while (DocumentText(selected).size() <= MemoEdit::kSelectionTakenAtOnce) {
        selected += u"cccccccc\r\n";
      }
      selected += u"D";
    }
    const int length = int(DocumentText(selected).size());
    MemoEdit memo;
    memo.SetText(u"A\r\n" + selected + u"\r\nE");
    memo.show();
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(2);
    cursor.setPosition(2 + length, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    std::unique_ptr<QMimeData> offer(memo.OfferSelection());
    QCOMPARE(offer->QMimeData::formats().isEmpty(), large);
    cursor.setPosition(0);
    memo.setTextCursor(cursor);  // the selection is gone, its text still in the box
    const QMap<QString, int> typed_at{{"before", 0},
                                      {"just before", 2},
                                      {"inside", 4},
                                      {"just after", 2 + length},
                                      {"at the end", 5 + length}};
    if (typed_at.contains(typed)) {
      cursor.setPosition(typed_at[typed]);
      memo.setTextCursor(cursor);
      QTest::keyClicks(&memo, "xy");
    }
    QCOMPARE(offer->hasText(), kept);
    QCOMPARE(offer->text(), kept ? Pasted(selected) : QString());
    memo.SetText(u"another text");
    QCOMPARE(offer->hasText(), !large);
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
