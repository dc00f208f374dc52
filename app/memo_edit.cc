#include "app/memo_edit.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <limits>

#include "app/box_document.h"
#include "app/memo_accessible.h"
#include "app/memo_text.h"
#include "app/selection_offer.h"
#include "conversion/messages/user_texts.h"

namespace pelmora {
namespace {

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// True when the document cannot hold `text` as it stands: it has a line break other than the
// document's own, a character the document takes for a break, or one that needs an escape.
bool NeedsStandIns(const QString& text) { return DocumentText(View(text)) != text; }

}  // namespace

EInvalidOperation::EInvalidOperation() : Exception(std::u16string(texts::kMemoCapacityExceeded)) {}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
  // A screen reader reads the real characters (see memo_accessible.h).
  static const bool factory_installed = [] {
    QAccessible::installFactory(MemoAccessibleFactory);
    return true;
  }();
  (void)factory_installed;
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MemoEdit::KeepCharactersWhole);
}

void MemoEdit::SetText(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  if (qsizetype(text.size()) > capacity_) throw EInvalidOperation();
  BoxDocumentBuilder builder(std::numeric_limits<qsizetype>::max());
  builder.Append(text);
  TakeDocument(builder.Finish(thread()));
}

void MemoEdit::TakeDocument(std::unique_ptr<QTextDocument> document) {
  QTextDocument* own = this->document();
  if (SameText(*own, *document)) return;
  // Set up as the box sets up its own, and owned where the box deletes it when it takes the
  // next one.
  document->setParent(own->parent());
  document->setDefaultFont(own->defaultFont());
  document->setDocumentMargin(own->documentMargin());
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  document->documentLayout()->setPaintDevice(viewport());
  UpdatesSuspended quiet(this);
  setDocument(document.release());
  last_position_ = 0;
}

std::u16string MemoEdit::Text() const {
  return TextOfDocument(View(document()->toRawText()), u"\r\n");
}

// Out of the box the text is plain text with the platform's line breaks and the real
// characters, whatever the document shows for them. What is copied, cut or dragged is taken
// now; a large selection Qt hands to X after each change of it is only offered, since it may
// be the whole text and is seldom pasted.
QMimeData* MemoEdit::createMimeDataFromSelection() const {
  if (offering_selection_) return OfferSelection();
  const QTextCursor cursor = textCursor();
  auto* mime = new QMimeData;
  mime->setText(TextOfDocumentRange(*document(), cursor.selectionStart(), cursor.selectionEnd()));
  return mime;
}

QMimeData* MemoEdit::OfferSelection() const {
  const QTextCursor cursor = textCursor();
  const int from = cursor.selectionStart();
  const int to = cursor.selectionEnd();
  if (to - from > kSelectionTakenAtOnce) return new SelectionOffer(document(), from, to);
  auto* mime = new QMimeData;
  mime->setText(TextOfDocumentRange(*document(), from, to));
  return mime;
}

void MemoEdit::mouseReleaseEvent(QMouseEvent* event) {
  const QScopedValueRollback offering(offering_selection_, true);
  QPlainTextEdit::mouseReleaseEvent(event);
}

void MemoEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  const QScopedValueRollback offering(offering_selection_, true);
  QPlainTextEdit::mouseDoubleClickEvent(event);
}

// Into the box only the plain text goes (the box holds no formats), shown as the document
// must hold it.
void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QMimeData shown;
  shown.setText(DocumentText(View(source->text())));
  QPlainTextEdit::insertFromMimeData(&shown);
}

// An escape and the stand-in or escape it escapes are one character of the text: the cursor
// never stops between them. A cursor that lands there goes on past the pair in the way it was
// moving; the anchor of a selection moves so that the selection takes the whole pair.
void MemoEdit::KeepCharactersWhole() {
  QTextCursor cursor = textCursor();
  const auto whole = [&](int position, bool forward) {
    const QTextBlock block = document()->findBlock(position);
    const QString text = block.text();
    const int in_block = position - block.position();
    const DocumentCharacter character = DocumentCharacterAt(
        {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())}, in_block);
    if (character.length == 1 || character.begin == in_block) return position;
    return block.position() + character.begin + (forward ? character.length : 0);
  };
  const int position = whole(cursor.position(), cursor.position() > last_position_);
  const int anchor =
      cursor.hasSelection() ? whole(cursor.anchor(), cursor.anchor() > position) : position;
  last_position_ = position;
  if (position == cursor.position() && anchor == cursor.anchor()) return;
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  setTextCursor(cursor);  // calls back here, and finds nothing more to do
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
  // Copy and Cut take the text; a key that moves or makes the selection only offers it.
  const bool takes_text = event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut);
  const QScopedValueRollback offering(offering_selection_, !takes_text);
  HandleKey(event);
}

void MemoEdit::HandleKey(QKeyEvent* event) {
  // Redo is Ctrl+Y too, as on the system the window comes from.
  if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
    if (!isReadOnly()) redo();
    event->accept();
    return;
  }
  // Deleting next to a pair of an escape and what it escapes deletes the pair.
  if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
      event->modifiers() == Qt::NoModifier && !isReadOnly() && !textCursor().hasSelection()) {
    QTextCursor cursor = textCursor();
    const bool back = event->key() == Qt::Key_Backspace;
    const int from = cursor.position() - (back ? 1 : 0);
    const QTextBlock block = cursor.block();
    const QString text = block.text();
    const int in_block = from - block.position();
    if (in_block >= 0 && in_block < text.size()) {
      const DocumentCharacter character = DocumentCharacterAt(
          {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())}, in_block);
      if (character.length == 2) {
        cursor.setPosition(block.position() + character.begin);
        cursor.setPosition(block.position() + character.begin + 2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
        event->accept();
        return;
      }
    }
  }
  const QString typed = event->text();
  // Enter and Shift+Enter stay the box's own line breaks; a typed break-like character is
  // a character.
  if (!typed.isEmpty() && typed != u"\r" && typed != u"\n" && NeedsStandIns(typed) &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    insertPlainText(DocumentText(View(typed)));
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!NeedsStandIns(event->commitString())) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent shown(event->preeditString(), event->attributes());
  shown.setCommitString(DocumentText(View(event->commitString())), event->replacementStart(),
                        event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&shown);
  event->setAccepted(shown.isAccepted());
}

}  // namespace pelmora
