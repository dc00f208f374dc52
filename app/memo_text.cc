#include "app/memo_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

#include "conversion/user_texts.h"

namespace pelmora {
namespace {

constexpr char16_t kLineBreak = u'\u2028';
constexpr char16_t kParagraphBreak = u'\u2029';

// Characters that the document shows as a break although they are no line break.
bool ShownAsBreak(char16_t c) {
  return c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

}  // namespace

EInvalidOperation::EInvalidOperation() : Exception(std::u16string(texts::kMemoCapacityExceeded)) {}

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

  // The document's text: one unit per line break (CR LF included), paragraphs of
  // kLinesPerParagraph lines; positions are the document's.
  std::vector<KeptBreak> kept;
  QString shown(qsizetype(text.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(shown.data());
  int position = 0;
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++position) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out[position] = ++lines % kLinesPerParagraph == 0 ? kParagraphBreak : kLineBreak;
    } else {
      if (ShownAsBreak(c)) kept.push_back({position, c});
      out[position] = c;
    }
  }
  shown.truncate(position);

  UpdatesSuspended quiet(edit_);
  replacing_ = true;
  edit_->setPlainText(shown);
  replacing_ = false;
  kept_ = std::move(kept);
}

std::u16string MemoText::Text() const {
  const QString raw = edit_->document()->toRawText();
  const auto* units = reinterpret_cast<const char16_t*>(raw.utf16());
  const std::size_t size = std::size_t(raw.size());

  std::u16string text;
  text.reserve(size + size / 16);
  auto kept = kept_.begin();
  std::size_t from = 0;
  for (std::size_t at = 0; at < size; ++at) {
    if (units[at] != kLineBreak && units[at] != kParagraphBreak) continue;
    text.append(units + from, at - from);
    while (kept != kept_.end() && std::size_t(kept->position) < at) ++kept;
    if (kept != kept_.end() && std::size_t(kept->position) == at) {
      text.push_back(kept->character);
    } else {
      text.append(u"\r\n");
    }
    from = at + 1;
  }
  text.append(units + from, size - from);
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
