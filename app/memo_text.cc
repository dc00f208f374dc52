#include "app/memo_text.h"

#include <algorithm>

namespace pelmora {
namespace {

constexpr char16_t kLineBreak = u'\u2028';
constexpr char16_t kParagraphBreak = u'\u2029';

// Stand-ins and the escape: noncharacters just above the two Qt reads as frame marks.
constexpr char16_t kFirstStandIn = u'\uFDD2';  // for U+2028, then U+2029, U+FDD0, U+FDD1
constexpr char16_t kEscape = u'\uFDD6';

constexpr char16_t kStoodFor[] = {u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'};

// A unit that the document would take for a break.
bool TakenForBreak(char16_t c) {
  return c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

char16_t StandInFor(char16_t c) {
  return char16_t(kFirstStandIn + (std::find(std::begin(kStoodFor), std::end(kStoodFor), c) -
                                   std::begin(kStoodFor)));
}

// A stand-in or the escape: held by a text, it needs an escape in front.
bool Reserved(char16_t c) { return char16_t(c - kFirstStandIn) <= kEscape - kFirstStandIn; }

}  // namespace

QString DocumentText(std::u16string_view text) {
  const auto escapes = std::count_if(text.begin(), text.end(), Reserved);
  QString shown(qsizetype(text.size() + escapes), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(shown.data());
  char16_t* const begin = out;
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      *out++ = ++lines % kLinesPerParagraph == 0 ? kParagraphBreak : kLineBreak;
    } else if (TakenForBreak(c)) {
      *out++ = StandInFor(c);
    } else {
      if (Reserved(c)) *out++ = kEscape;
      *out++ = c;
    }
  }
  shown.truncate(out - begin);
  return shown;
}

std::u16string TextOfDocument(std::u16string_view document, std::u16string_view line_break) {
  const char16_t* const units = document.data();
  const std::size_t size = document.size();
  std::u16string text;
  text.reserve(size + size / 16);
  std::size_t from = 0;  // start of the run not yet copied
  for (std::size_t at = 0; at < size; ++at) {
    const char16_t c = units[at];
    if (c != kLineBreak && c != kParagraphBreak && !Reserved(c)) continue;
    text.append(units + from, at - from);
    from = at + 1;
    if (c == kLineBreak || c == kParagraphBreak) {
      text.append(line_break);
    } else if (c != kEscape) {
      text.push_back(kStoodFor[c - kFirstStandIn]);
    } else if (at + 1 < size && Reserved(units[at + 1])) {
      text.push_back(units[++at]);
      from = at + 1;
    } else {
      text.push_back(c);
    }
  }
  text.append(units + from, size - from);
  return text;
}

}  // namespace pelmora
