// What the text box offers as X's PRIMARY selection: a range of its document, not a copy of
// it. Qt hands the selection over on every change of it (Shift+arrow, a drag, Ctrl+A); the
// text is made only when another program, or a middle click, asks for it, and then once.
#pragma once

#include <QMimeData>
#include <QPointer>
#include <QTextDocument>
#include <functional>

namespace pelmora {

class SelectionOffer : public QMimeData {
  Q_OBJECT

 public:
  // Offers the units [from, to) of `document`, whose text is the box's (see memo_text.h).
  SelectionOffer(QTextDocument* document, int from, int to);

  // Plain text while the offered units are still in the document as they were: an edit before
  // them moves them, an edit that reaches into them, or the document's going, ends the offer.
  QStringList formats() const override;
  bool hasFormat(const QString& mime_type) const override;

 protected:
  // The offered text, made now: the real characters with "\n" line breaks.
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

 private:
  void FollowChange(int position, int removed, int added);

  QPointer<QTextDocument> document_;
  int from_;
  int to_;
  bool ended_ = false;
};

// The text of the units [from, to) of a box's document, as it is copied out of the box.
QString TextOfDocumentRange(const QTextDocument& document, int from, int to);
// The same in pieces, one a paragraph of the document, handed to `take` in order.
void ForEachPieceOfRange(const QTextDocument& document, int from, int to,
                         const std::function<void(const QString&)>& take);

}  // namespace pelmora
