// The exact text of the text box. Its document shows a line break as U+2028 or as a paragraph
// break (U+2029, which U+FDD0 and U+FDD1 become as well); the box remembers which of those
// stand for characters of a text it was given, so that only true line breaks end a line.
#pragma once

#include <QObject>
#include <QtGlobal>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/errors.h"

class QPlainTextEdit;
class QWidget;

namespace pelmora {

// The box refused a text: it holds more characters than the box can take.
class EInvalidOperation : public Exception {
 public:
  EInvalidOperation();
};

// Switches a widget's painting off for as long as it lives, then back to what it was.
class UpdatesSuspended {
 public:
  explicit UpdatesSuspended(QWidget* widget);
  ~UpdatesSuspended();
  UpdatesSuspended(const UpdatesSuspended&) = delete;
  UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

 private:
  QWidget* widget_;
  bool was_enabled_;
};

class MemoText : public QObject {
  Q_OBJECT

 public:
  // The document counts positions in int and adds one final paragraph break of its own.
  static constexpr qsizetype kDefaultCapacity = std::numeric_limits<int>::max() - 1;

  explicit MemoText(QPlainTextEdit* edit);

  // Replaces the box's whole text with `text` up to its first U+0000, laid out once. A text
  // equal to the box's text leaves the box untouched (the cursor stays). Throws
  // EInvalidOperation, the box unchanged, when the text is longer than Capacity().
  void SetText(std::u16string_view text);

  // The box's text as the user sees it: every line break CR LF, every other character as it
  // was given or typed.
  std::u16string Text() const;

  qsizetype Capacity() const { return capacity_; }
  void SetCapacity(qsizetype capacity) { capacity_ = capacity; }

 private:
  // A break of the document that stands for a character of the text.
  struct KeptBreak {
    int position;
    char16_t character;
  };

  void FollowEdit(int position, int removed, int added);

  // Lines of a given text go into paragraphs of this many, joined inside by U+2028: the
  // document then holds a few thousand paragraphs rather than a million, and fills quickly.
  static constexpr int kLinesPerParagraph = 32;

  QPlainTextEdit* edit_;
  std::vector<KeptBreak> kept_;  // by position
  bool replacing_ = false;
  qsizetype capacity_ = kDefaultCapacity;
};

}  // namespace pelmora
