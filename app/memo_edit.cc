#include "app/memo_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include "app/memo_text.h"
#include "conversion/messages/user_texts.h"

namespace pelmora {
namespace {

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// True when the document cannot hold `text` as it stands: it has a line break other than the
// document's own, a character the document takes for a break, or one that needs an escape.
bool NeedsStandIns(const QString& text) { return DocumentText(View(text)) != text; }

}  // namespace

EInvalidOperation::EInvalidOperation() : Exception(std::u16string(texts::kMemoCapacityExceeded)) {}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void MemoEdit::SetText(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  if (qsizetype(text.size()) > capacity_) throw EInvalidOperation();
  if (Text() == text) return;
  const QString shown = DocumentText(text);
  UpdatesSuspended quiet(this);
  setPlainText(shown);
}

std::u16string MemoEdit::Text() const {
  return TextOfDocument(View(document()->toRawText()), u"\r\n");
}

// Out of the box the text is plain text with the platform's line breaks and the real
// characters, whatever the document shows for them.
QMimeData* MemoEdit::createMimeDataFromSelection() const {
  auto* mime = new QMimeData;
  mime->setText(ToQString(TextOfDocument(View(textCursor().selectedText()), u"\n")));
  return mime;
}

// Into the box only the plain text goes (the box holds no formats), shown as the document
// must hold it.
void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QMimeData shown;
  shown.setText(DocumentText(View(source->text())));
  QPlainTextEdit::insertFromMimeData(&shown);
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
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
