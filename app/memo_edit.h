// The text box of the window: a plain text box whose document shows the exact text it holds
// (see memo_text.h). What is read from it, copied, cut or dragged out of it carries the real
// characters; what is typed, pasted or dropped into it is shown with their stand-ins.
#pragma once

#include <QPlainTextEdit>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/messages/errors.h"

namespace pelmora {

// The box refused a text: it holds more characters than the box can take.
class EInvalidOperation : public Exception {
 public:
  EInvalidOperation();
};

// Switches a widget's painting off for as long as it lives, then back to what it was.
class UpdatesSuspended {
 public:
  explicit UpdatesSuspended(QWidget* widget)
      : widget_(widget), was_enabled_(widget->updatesEnabled()) {
    widget_->setUpdatesEnabled(false);
  }
  ~UpdatesSuspended() { widget_->setUpdatesEnabled(was_enabled_); }
  UpdatesSuspended(const UpdatesSuspended&) = delete;
  UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

 private:
  QWidget* widget_;
  bool was_enabled_;
};

class MemoEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The document counts positions in int and adds one final paragraph break of its own.
  static constexpr qsizetype kDefaultCapacity = std::numeric_limits<int>::max() - 1;

  explicit MemoEdit(QWidget* parent = nullptr);

  // Replaces the box's whole text with `text` up to its first U+0000, laid out once. A text
  // equal to the box's text leaves the box untouched (the cursor stays). Throws
  // EInvalidOperation, the box unchanged, when the text is longer than Capacity().
  void SetText(std::u16string_view text);

  // Shows `document`, made by a BoxDocumentBuilder, in place of the box's own, as SetText
  // would show its text: a document whose text equals the box's leaves the box untouched.
  void TakeDocument(std::unique_ptr<QTextDocument> document);

  // The box's text as the user sees it: every line break CR LF, every other character as it
  // was given, typed or pasted.
  std::u16string Text() const;

  // What the box hands X's PRIMARY selection after the selection changes: a selection of up to
  // kSelectionTakenAtOnce units is taken as text at once, as Qt does, and stays what a middle
  // click pastes whatever the box does next; a larger one is offered, made into text only when
  // asked for and only while it is in the box unchanged (see selection_offer.h).
  QMimeData* OfferSelection() const;
  static constexpr int kSelectionTakenAtOnce = 1 << 16;

  qsizetype Capacity() const { return capacity_; }
  void SetCapacity(qsizetype capacity) { capacity_ = capacity; }

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void KeepCharactersWhole();
  void HandleKey(QKeyEvent* event);

  // True while the box handles an event after which Qt hands the selection to X's PRIMARY:
  // what it makes of the selection then is an offer, not a copy (see selection_offer.h).
  bool offering_selection_ = false;

  qsizetype capacity_ = kDefaultCapacity;
  int last_position_ = 0;  // where the cursor stood before it last moved
};

}  // namespace pelmora
