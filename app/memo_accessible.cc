/*
 * Lets a screen reader read and edit the memo through Qt's accessibility interfaces. The object
 * the factory makes keeps no text of its own: it asks the widget, its document and its cursor.
 * Offsets are document positions throughout, while text goes out through ReadableDocumentText and
 * comes in through DocumentText. Positions are applied to the readable text unchanged, so that
 * conversion has to keep one unit for one within a paragraph. Questions about words, lines and
 * sentences are answered from a temporary copy of one paragraph.
 */
#include "app/memo_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "app/memo_edit.h"
#include "app/memo_text.h"

namespace pelmora {
namespace {

// The view borrows the string's units, so it may be used only while that string lives; a temporary
// lasts to the end of the full expression.
std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// The readable text of the document's units [start, end), each paragraph read whole so that an
// escape at its start is known for one.
QString ReadableRange(const QTextDocument& document, int start, int end) {
  // With the paragraphs "ab" and "cd", at positions 0 and 3, the range [1, 4) takes "b" and the
  // break from the first and "c" from the second.
  QString readable;
  for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
       block = block.next()) {
    QString text = ReadableDocumentText(View(block.text()));
    text.append(u'\n');  // the paragraph break
    const int from = std::max(start - block.position(), 0);
    const int to = std::min(end - block.position(), int(text.size()));
    if (to > from) readable.append(QStringView(text).mid(from, to - from));
  }
  return readable;
}

// A paragraph's readable text on its own, for the base class's rules of words, lines and
// sentences: the boundaries of the text about an offset are found within its paragraph.
class ParagraphText final : public QAccessibleTextInterface {
 public:
  explicit ParagraphText(QString text) : text_(std::move(text)) {}
  QString text(int start, int end) const override { return text_.mid(start, end - start); }
  int characterCount() const override { return int(text_.size()); }
  // The base class finds boundaries from text() and characterCount() alone, so the remaining
  // members only complete the interface with neutral answers.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = *end = 0;
    return QString();
  }

 private:
  QString text_;
};

class MemoAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit MemoAccessible(MemoEdit* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Each cast moves the pointer to the right base; a plain `this` turned into void* would point
    // at the wrong part of the object.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    // Asked afresh each time, since the box is read-only while a load or a run is under way.
    state.editable = !Memo()->isReadOnly();
    state.readOnly = Memo()->isReadOnly();
    return state;
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return text(0, characterCount());
    return QAccessibleWidget::text(type);
  }

  // Text.
  QString text(int start, int end) const override {
    return ReadableRange(*Memo()->document(), start, end);
  }
  // Qt counts the final paragraph's separator too: an empty document counts 1, which gives 0 here.
  int characterCount() const override { return Memo()->document()->characterCount() - 1; }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return InParagraph(
        offset,
        [&](const ParagraphText& text, int at, int* s, int* e) {
          return text.textAtOffset(at, boundary, s, e);
        },
        start, end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return InParagraph(
        offset,
        [&](const ParagraphText& text, int at, int* s, int* e) {
          return text.textBeforeOffset(at, boundary, s, e);
        },
        start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return InParagraph(
        offset,
        [&](const ParagraphText& text, int at, int* s, int* e) {
          return text.textAfterOffset(at, boundary, s, e);
        },
        start, end);
  }

  // Cursor and selection.
  int cursorPosition() const override { return Memo()->textCursor().position(); }
  void setCursorPosition(int position) override { SetCursor(position, position); }
  int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
  void selection(int index, int* start, int* end) const override {
    const QTextCursor cursor = Memo()->textCursor();
    *start = *end = 0;
    if (index != 0 || !cursor.hasSelection()) return;
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
  }
  // The text cursor holds a single selection, so adding one replaces what was selected, and
  // removing it leaves the cursor where it stood.
  void addSelection(int start, int end) override { SetCursor(start, end); }
  void removeSelection(int) override { SetCursor(cursorPosition(), cursorPosition()); }
  void setSelection(int, int start, int end) override { SetCursor(start, end); }

  // Places.
  QRect characterRect(int offset) const override {
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    // cursorRect gives the caret in viewport coordinates, so the width is replaced by an average
    // character's and the corner is mapped to the screen.
    QRect rect = Memo()->cursorRect(cursor);
    rect.setWidth(Memo()->fontMetrics().averageCharWidth());
    return QRect(Memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Memo()->cursorForPosition(Memo()->viewport()->mapFromGlobal(point)).position();
  }
  void scrollToSubstring(int start, int end) override {
    SetCursor(start, end);
    Memo()->ensureCursorVisible();
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    (void)offset;
    return QString();
  }

  // Editing, as typing and pasting would: the text goes in as the document must hold it.
  void deleteText(int start, int end) override {
    // A cursor on the document edits it even when the widget is read-only, so each editing method
    // has to check for itself.
    if (Memo()->isReadOnly()) return;
    QTextCursor cursor = Cursor(start, end);
    cursor.removeSelectedText();
  }
  void insertText(int offset, const QString& text) override {
    if (Memo()->isReadOnly()) return;
    QTextCursor cursor = Cursor(offset, offset);
    cursor.insertText(DocumentText(View(text)));
  }
  void replaceText(int start, int end, const QString& text) override {
    if (Memo()->isReadOnly()) return;
    QTextCursor cursor = Cursor(start, end);
    cursor.insertText(DocumentText(View(text)));
  }

 private:
  MemoEdit* Memo() const { return static_cast<MemoEdit*>(widget()); }

  QTextCursor Cursor(int anchor, int position) const {
    QTextCursor cursor(Memo()->document());
    // setPosition refuses a position out of range and leaves the cursor where it was, so both ends
    // are clamped: in a text of 4 units, (2, 9) selects [2, 4).
    cursor.setPosition(std::clamp(anchor, 0, characterCount()));
    cursor.setPosition(std::clamp(position, 0, characterCount()), QTextCursor::KeepAnchor);
    return cursor;
  }
  void SetCursor(int anchor, int position) { Memo()->setTextCursor(Cursor(anchor, position)); }

  template <class Ask>
  QString InParagraph(int offset, Ask ask, int* start, int* end) const {
    *start = *end = -1;
    // The end of the text is a valid offset, as a caret can stand there; beyond it the answer is
    // empty with both ends -1.
    if (offset < 0 || offset > characterCount()) return QString();
    const QTextBlock block = Memo()->document()->findBlock(offset);
    const ParagraphText text(ReadableDocumentText(View(block.text())));
    const QString found = ask(text, offset - block.position(), start, end);
    // The answer counts from the paragraph's start, and a -1 for nothing found must stay -1. With
    // "ab" and "cd", offset 4 is asked as 1, and the word [0, 2) becomes [3, 5).
    if (*start >= 0) *start += block.position();
    if (*end >= 0) *end += block.position();
    return found;
  }
};

}  // namespace

QAccessibleInterface* MemoAccessibleFactory(const QString& class_name, QObject* object) {
  // Qt asks by class name, and a null answer lets it look further. The widget check comes before
  // the cast; Qt's accessibility cache then owns the new object.
  if (class_name == QLatin1String(MemoEdit::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new MemoAccessible(static_cast<MemoEdit*>(object));
  }
  return nullptr;
}

}  // namespace pelmora
