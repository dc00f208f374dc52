#include "app/selection_offer.h"

#include <QTextBlock>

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
  (void)type;  // a string: Qt turns it into the bytes a program asks for
  return TextOfDocumentRange(*document_, from_, to_);
}

QString TextOfDocumentRange(const QTextDocument& document, int from, int to) {
  QString text;
  text.reserve(to - from);
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    if (block.position() > from) text += u'\n';  // the paragraph break before it
    const QString units = block.text();
    const int begin = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), int(units.size()));
    if (end <= begin) continue;
    AppendTextOfDocument(
        {reinterpret_cast<const char16_t*>(units.utf16()) + begin, std::size_t(end - begin)}, u"\n",
        text);
  }
  return text;
}

}  // namespace pelmora
