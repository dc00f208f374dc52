#include "app/box_document.h"

#include <QTextDocument>
#include <QThread>
#include <algorithm>

#include "conversion/input/line_source.h"

namespace pelmora {
namespace {

// Document text gathered before it goes into the document in one insertion.
constexpr qsizetype kUnitsPerInsertion = qsizetype{1} << 20;

}  // namespace

BoxDocumentBuilder::BoxDocumentBuilder(qsizetype capacity)
    : capacity_(capacity), document_(std::make_unique<QTextDocument>()) {
  document_->setUndoRedoEnabled(false);  // a load is no step to undo
  cursor_ = QTextCursor(document_.get());
}

BoxDocumentBuilder::~BoxDocumentBuilder() = default;

void BoxDocumentBuilder::Append(std::u16string_view piece) {
  NoteFirstLines(piece);
  if (too_long_) return;
  writer_.Append(piece, pending_);
  if (writer_.TextUnits() > capacity_) {
    too_long_ = true;
    pending_ = QString();
    document_->clear();
    return;
  }
  if (pending_.size() >= kUnitsPerInsertion) Flush();
}

void BoxDocumentBuilder::Flush() {
  if (pending_.isEmpty()) return;
  cursor_.movePosition(QTextCursor::End);
  cursor_.insertText(pending_);
  pending_.resize(0);  // its room is kept for the next insertion
}

// The lines the run's header check fetches: each cut to kMaxLineLength units, a last line
// counted only when it is not empty.
void BoxDocumentBuilder::NoteFirstLines(std::u16string_view piece) {
  for (std::size_t i = 0; i < piece.size() && lines_done_ < kHeaderLineCount; ++i) {
    const char16_t c = piece[i];
    const bool lf_of_pair = after_cr_ && c == u'\n';
    after_cr_ = c == u'\r';
    if (lf_of_pair) continue;
    if (c == u'\r' || c == u'\n') {
      ++lines_done_;
      line_open_ = false;
      continue;
    }
    line_open_ = true;
    std::u16string& line = first_lines_[lines_done_];
    if (line.size() < kMaxLineLength) line.push_back(c);
  }
}

bool BoxDocumentBuilder::HeaderAccepted() const {
  const std::size_t lines = lines_done_ + (line_open_ && lines_done_ < kHeaderLineCount ? 1 : 0);
  return lines >= kHeaderLineCount && PlyHeaderAccepted(first_lines_);
}

bool BoxDocumentBuilder::HeaderRefused() const {
  for (std::size_t i = 0; i < lines_done_; ++i) {
    if (HeaderLineRefuses(i, first_lines_[i])) return true;
  }
  return lines_done_ < kHeaderLineCount && first_lines_[lines_done_].size() >= kMaxLineLength &&
         HeaderLineRefuses(lines_done_, first_lines_[lines_done_]);
}

std::unique_ptr<QTextDocument> BoxDocumentBuilder::Finish(QThread* owner) {
  Flush();
  cursor_ = QTextCursor();
  document_->setUndoRedoEnabled(true);
  if (document_->thread() != owner) document_->moveToThread(owner);
  return std::move(document_);
}

std::uint64_t BoxMemoryEstimate(std::uint64_t file_size, std::uint64_t points) {
  // What a block of a QTextDocument costs beside its text, as measured on 64-bit Linux.
  constexpr std::uint64_t kBytesPerLine = 24;
  constexpr std::uint64_t kHeaderBytes = 256;  // the seven lines before the vertices
  return kHeaderBytes + 2 * (file_size + points) + kBytesPerLine * points;
}

BoxTextReader::BoxTextReader(const QTextDocument& document) : next_(document.firstBlock()) {}

bool BoxTextReader::Read(std::u16string& text, std::size_t units) {
  if (!next_.isValid()) return false;
  const std::size_t start = text.size();
  // Room for the whole chunk at once: growing it by doubling copies it again and again, and
  // each larger buffer is fresh memory to fault in.
  text.reserve(start + units);
  while (next_.isValid() && text.size() - start < units) {
    const QString block = next_.text();
    AppendTextOfDocument(
        {reinterpret_cast<const char16_t*>(block.utf16()), std::size_t(block.size())}, u"\r\n",
        text);
    document_units_read_ += std::uint64_t(block.size()) + 1;
    next_ = next_.next();
    if (next_.isValid()) text.append(u"\r\n");  // the paragraph break
  }
  return true;
}

bool SameText(const QTextDocument& a, const QTextDocument& b) {
  constexpr std::size_t kUnits = std::size_t{1} << 16;
  BoxTextReader read_a(a);
  BoxTextReader read_b(b);
  std::u16string text_a;
  std::u16string text_b;
  bool more_a = true;
  bool more_b = true;
  for (;;) {
    while (more_a && text_a.size() < kUnits) more_a = read_a.Read(text_a, kUnits);
    while (more_b && text_b.size() < kUnits) more_b = read_b.Read(text_b, kUnits);
    const std::size_t common = std::min(text_a.size(), text_b.size());
    if (std::u16string_view(text_a).substr(0, common) !=
        std::u16string_view(text_b).substr(0, common)) {
      return false;
    }
    text_a.erase(0, common);
    text_b.erase(0, common);
    if (!more_a && !more_b) return text_a.empty() && text_b.empty();
    if ((!more_a && text_a.empty() && !text_b.empty()) ||
        (!more_b && text_b.empty() && !text_a.empty())) {
      return false;
    }
  }
}

}  // namespace pelmora
