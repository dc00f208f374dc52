#include "app/memo_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

namespace pelmora {
namespace {

constexpr char16_t kParagraphBreak = u'\u2029';

// Characters that the document stores as a paragraph break although they are no line break.
bool BecomesParagraphBreak(char16_t c) {
  return c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

}  // namespace

EInvalidOperation::EInvalidOperation() : Exception(u"テキストがメモの容量を超えています") {}

UpdatesSuspended::UpdatesSuspended(QWidget* widget)
    : widget_(widget), was_enabled_(widget->updatesEnabled()) {
  widget_->setUpdatesEnabled(false);
}

UpdatesSuspended::~UpdatesSuspended() { widget_->setUpdatesEnabled(was_enabled_); }

MemoText::MemoText(QPlainTextEdit* edit) : QObject(edit), edit_(edit) {
  connect(edit_->document(), &QTextDocument::contentsChange, this, &MemoText::FollowEdit);
}

void MemoText::SetText(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  if (qsizetype(text.size()) > capacity_) throw EInvalidOperation();
  if (Text() == text) return;

  std::vector<KeptBreak> kept;
  int position = 0;  // in the document, where CR LF is one break
  for (std::size_t i = 0; i < text.size(); ++i, ++position) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      ++i;
    } else if (BecomesParagraphBreak(c)) {
      kept.push_back({position, c});
    }
  }

  UpdatesSuspended quiet(edit_);
  replacing_ = true;
  edit_->setPlainText(QString::fromUtf16(text.data(), qsizetype(text.size())));
  replacing_ = false;
  kept_ = std::move(kept);
}

std::u16string MemoText::Text() const {
  const QString raw = edit_->document()->toRawText();
  const auto* units = reinterpret_cast<const char16_t*>(raw.utf16());
  const std::u16string_view all(units, std::size_t(raw.size()));

  std::u16string text;
  text.reserve(all.size() + all.size() / 16);
  auto kept = kept_.begin();
  std::size_t from = 0;
  for (std::size_t at = all.find(kParagraphBreak); at != std::u16string_view::npos;
       at = all.find(kParagraphBreak, from)) {
    text.append(all.substr(from, at - from));
    while (kept != kept_.end() && std::size_t(kept->position) < at) ++kept;
    if (kept != kept_.end() && std::size_t(kept->position) == at) {
      text.push_back(kept->character);
    } else {
      text.append(u"\r\n");
    }
    from = at + 1;
  }
  text.append(all.substr(from));
  return text;
}

void MemoText::FollowEdit(int position, int removed, int added) {
  if (replacing_ || kept_.empty()) return;
  // A kept break inside the replaced stretch is gone; those after it move with the text.
  std::erase_if(kept_, [&](const KeptBreak& b) {
    return b.position >= position && b.position < position + removed;
  });
  for (KeptBreak& b : kept_) {
    if (b.position >= position + removed) b.position += added - removed;
  }
}

}  // namespace pelmora
