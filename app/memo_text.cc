/*
 * Turns a text into the document text that shows it, and back again. On the way in,
 * DocumentTextWriter rewrites breaks, break-like characters and reserved units piece by piece,
 * carrying its line count and a pending CR from one call to the next, so the pieces must come in
 * order and through the same writer. On the way back, one template scans the document text and
 * undoes the mapping, while DocumentCharacterAt and ReadableDocumentText keep the document's own
 * positions.
 */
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

// Only for units that TakenForBreak accepts: one not in the table would come out as kEscape.
char16_t StandInFor(char16_t c) {
  return char16_t(kFirstStandIn + (std::find(std::begin(kStoodFor), std::end(kStoodFor), c) -
                                   std::begin(kStoodFor)));
}

// A stand-in or the escape: held by a text, it needs an escape in front.
bool Reserved(char16_t c) { return char16_t(c - kFirstStandIn) <= kEscape - kFirstStandIn; }

}  // namespace

QString DocumentText(std::u16string_view text) {
  QString shown;
  DocumentTextWriter().Append(text, shown);
  return shown;
}

void DocumentTextWriter::Append(std::u16string_view piece, QString& out) {
  const auto escapes = std::count_if(piece.begin(), piece.end(), Reserved);
  const qsizetype start = out.size();
  // Room for the longest result, one extra unit for each escape; a CR LF pair takes less, so the
  // rest is cut off at the end.
  out.resize(start + qsizetype(piece.size() + escapes));
  char16_t* const begin = reinterpret_cast<char16_t*>(out.data()) + start;
  char16_t* out_at = begin;
  std::size_t i = 0;
  if (after_cr_ && !piece.empty() && piece[0] == u'\n') i = 1;  // the LF of a CR LF pair
  // An empty piece leaves the flag set, so the LF may still come in a later one.
  if (!piece.empty()) after_cr_ = false;
  qsizetype breaks = 0;
  for (; i < piece.size(); ++i) {
    const char16_t c = piece[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r') {
        // The break is written now; the flag only makes the next piece skip its LF.
        if (i + 1 == piece.size()) {
          after_cr_ = true;
        } else if (piece[i + 1] == u'\n') {
          ++i;
        }
      }
      ++breaks;
      *out_at++ = ++lines_ % kLinesPerParagraph == 0 ? kParagraphBreak : kLineBreak;
    } else if (TakenForBreak(c)) {
      *out_at++ = StandInFor(c);
    } else {
      if (Reserved(c)) *out_at++ = kEscape;
      *out_at++ = c;
    }
  }
  const qsizetype written = out_at - begin;
  out.truncate(start + written);
  // Every break shows as one unit and reads back as two; every escape shows as one unit more.
  text_units_ += written + breaks - qsizetype(escapes);
}

// Pairs can be told only from the start of the block: in U+FDD6 U+FDD6 U+FDD2 the first two units
// are a pair and the third stands alone, though an escape comes just before it.
DocumentCharacter DocumentCharacterAt(std::u16string_view block, int index) {
  int at = 0;
  while (at < int(block.size())) {
    const int length = block[std::size_t(at)] == kEscape && at + 1 < int(block.size()) &&
                               Reserved(block[std::size_t(at) + 1])
                           ? 2
                           : 1;
    if (index < at + length) return {at, length};
    at += length;
  }
  // An index at or past the end, such as a cursor after the last unit, counts as a single unit.
  return {index, 1};
}

QString ReadableDocumentText(std::u16string_view document) {
  // Each unit gives exactly one, so the size is final from the start.
  QString readable(qsizetype(document.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(readable.data());
  for (std::size_t at = 0; at < document.size(); ++at) {
    const char16_t c = document[at];
    if (c == kLineBreak || c == kParagraphBreak) {
      *out++ = u'\n';
    } else if (c == kEscape && at + 1 < document.size() && Reserved(document[at + 1])) {
      *out++ = u'\u2060';
      *out++ = document[++at];
    } else if (Reserved(c) && c != kEscape) {
      *out++ = kStoodFor[c - kFirstStandIn];
    } else {
      *out++ = c;
    }
  }
  return readable;
}

std::u16string TextOfDocument(std::u16string_view document, std::u16string_view line_break) {
  std::u16string text;
  text.reserve(document.size() + document.size() / 16);
  AppendTextOfDocument(document, line_break, text);
  return text;
}

namespace {

void Append(std::u16string& text, const char16_t* units, std::size_t size) {
  text.append(units, size);
}
void Append(QString& text, const char16_t* units, std::size_t size) {
  text.append(reinterpret_cast<const QChar*>(units), qsizetype(size));
}

template <typename Text>
void AppendTextOfDocumentTo(std::u16string_view document, std::u16string_view line_break,
                            Text& text) {
  const char16_t* const units = document.data();
  const std::size_t size = document.size();
  std::size_t from = 0;  // start of the run not yet copied
  for (std::size_t at = 0; at < size; ++at) {
    const char16_t c = units[at];
    // Ordinary units are not copied one by one: they gather into a run that is appended whole at
    // the next special unit.
    if (c != kLineBreak && c != kParagraphBreak && !Reserved(c)) continue;
    Append(text, units + from, at - from);
    from = at + 1;
    if (c == kLineBreak || c == kParagraphBreak) {
      Append(text, line_break.data(), line_break.size());
    } else if (c != kEscape) {
      Append(text, &kStoodFor[c - kFirstStandIn], 1);
    } else if (at + 1 < size && Reserved(units[at + 1])) {
      Append(text, units + ++at, 1);
      from = at + 1;
    } else {
      Append(text, &c, 1);
    }
  }
  // The last run, which is the whole document when nothing in it is special.
  Append(text, units + from, size - from);
}

}  // namespace

void AppendTextOfDocument(std::u16string_view document, std::u16string_view line_break,
                          std::u16string& text) {
  AppendTextOfDocumentTo(document, line_break, text);
}

void AppendTextOfDocument(std::u16string_view document, std::u16string_view line_break,
                          QString& text) {
  AppendTextOfDocumentTo(document, line_break, text);
}

}  // namespace pelmora
