/*
 * Hands out a range of a document as MIME data without storing its text. Edits of the document
 * reach FollowChange, which shifts both ends or ends the offer for good; formats, hasFormat and
 * retrieveData answer from that state. ForEachPieceOfRange puts the text together block by block,
 * for the bytes and for the whole string alike.
 */
#include "app/selection_offer.h"

#include <QTextBlock>
#include <algorithm>

#include "app/memo_text.h"

namespace pelmora {
namespace {

const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

SelectionOffer::SelectionOffer(QTextDocument* document, int from, int to)
    : document_(document), from_(from), to_(to) {
  connect(document, &QTextDocument::contentsChange, this, &SelectionOffer::FollowChange);
}

void SelectionOffer::FollowChange(int position, int removed, int added) {
  // With [10, 20) offered, an edit at 20 or later is ignored; 2 units replaced by 5 at 3 give [13,
  // 23); an insertion at 10 moves the range, one at 15 ends the offer.
  if (position >= to_) return;
  if (position + removed <= from_) {
    from_ += added - removed;
    to_ += added - removed;
    return;
  }
  ended_ = true;
}

QStringList SelectionOffer::formats() const {
  if (ended_ || document_.isNull()) return {};
  return {kPlainText};
}

bool SelectionOffer::hasFormat(const QString& mime_type) const {
  return mime_type == kPlainText && !formats().isEmpty();
}

QVariant SelectionOffer::retrieveData(const QString& mime_type, QMetaType type) const {
  if (!hasFormat(mime_type)) return {};
  // X asks for bytes: UTF-8 made a block at a time, so that a paste of the whole text holds
  // nothing but its bytes.
  if (type.id() == QMetaType::QByteArray) {
    QByteArray bytes;
    bytes.reserve(to_ - from_);  // a unit a byte, as a cloud's digits take
    ForEachPieceOfRange(*document_, from_, to_,
                        [&](const QString& piece) { bytes += piece.toUtf8(); });
    return bytes;
  }
  return TextOfDocumentRange(*document_, from_, to_);
}

QString TextOfDocumentRange(const QTextDocument& document, int from, int to) {
  QString text;
  text.reserve(to - from);
  ForEachPieceOfRange(document, from, to, [&](const QString& piece) { text += piece; });
  return text;
}

void ForEachPieceOfRange(const QTextDocument& document, int from, int to,
                         const std::function<void(const QString&)>& take) {
  // One buffer serves every block, so `take` must use or copy the piece before it returns.
  QString piece;
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    piece.clear();
    if (block.position() > from) piece += u'\n';  // the paragraph break before it
    const QString units = block.text();
    // With blocks "ab" and "cd", the range [1, 4) gives "b", then a line break and "c": the second
    // block starts at 3, so its end is 4 - 3 = 1.
    const int begin = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), int(units.size()));
    if (end > begin) {
      AppendTextOfDocument(
          {reinterpret_cast<const char16_t*>(units.utf16()) + begin, std::size_t(end - begin)},
          u"\n", piece);
    }
    take(piece);
  }
}

}  // namespace pelmora
