// The text box's document made and read a piece at a time. A text of any size is held once, in
// its document: a load builds a new document on the worker thread from the text's pieces as they
// are decoded, and the box takes the finished document in one step; a run reads the box's exact
// text back a few paragraphs at a time.
#pragma once

#include <QTextBlock>
#include <QTextCursor>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/memo_text.h"
#include "conversion/input/header_check.h"

class QTextDocument;
class QThread;

namespace pelmora {

// Builds the document that shows a text, on whichever thread calls it.
class BoxDocumentBuilder {
 public:
  // The box takes at most `capacity` units (see MemoEdit::Capacity).
  explicit BoxDocumentBuilder(qsizetype capacity);
  ~BoxDocumentBuilder();
  BoxDocumentBuilder(const BoxDocumentBuilder&) = delete;
  BoxDocumentBuilder& operator=(const BoxDocumentBuilder&) = delete;

  // Appends the next piece of the text, its line breaks as they come (a CR LF pair may be cut
  // between two pieces). Once the text is longer than the capacity nothing more is kept.
  void Append(std::u16string_view piece);
  bool TooLong() const { return too_long_; }

  // Whether the text so far begins with the eight lines of an accepted header (the run's
  // check on the box's lines); call after the last piece.
  bool HeaderAccepted() const;
  // Whether the text so far already fails that check whatever follows: one of its first lines,
  // ended or cut at its longest, refuses.
  bool HeaderRefused() const;

  // The finished document, handed to `owner` (the window's thread), its undo stack empty.
  std::unique_ptr<QTextDocument> Finish(QThread* owner);

 private:
  void Flush();
  void NoteFirstLines(std::u16string_view piece);

  qsizetype capacity_;
  bool too_long_ = false;
  std::unique_ptr<QTextDocument> document_;
  QTextCursor cursor_;
  DocumentTextWriter writer_;
  QString pending_;  // document text not yet in the document
  // The header's lines as the run fetches them (cut to 4096 units).
  std::u16string first_lines_[kHeaderLineCount];
  std::size_t lines_done_ = 0;
  bool line_open_ = false;  // the line in first_lines_[lines_done_] has begun
  bool after_cr_ = false;
};

// About the memory, in bytes, a box takes for the seven-line text of `points` vertices read from
// a file of `file_size` bytes: its header, each vertex a line of about the file's text (with
// CR LF), two bytes a unit, and the document's own record of each line.
std::uint64_t BoxMemoryEstimate(std::uint64_t file_size, std::uint64_t points);

// Reads the exact text of a document (as MemoEdit::Text gives it) a few paragraphs at a time,
// on the document's thread.
class BoxTextReader {
 public:
  explicit BoxTextReader(const QTextDocument& document);

  // Appends whole paragraphs, about `units` units of the text, to `text`. False, appending
  // nothing, once the whole text has been read.
  bool Read(std::u16string& text, std::size_t units);
  // The document's units read so far (each paragraph break one).
  std::uint64_t DocumentUnitsRead() const { return document_units_read_; }

 private:
  QTextBlock next_;
  std::uint64_t document_units_read_ = 0;
};

// Whether two documents show the same exact text; stops at the first difference.
bool SameText(const QTextDocument& a, const QTextDocument& b);

}  // namespace pelmora
