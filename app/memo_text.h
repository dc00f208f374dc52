// The exact text of the text box and the document text that shows it. Qt's text document
// takes U+2028, U+2029, U+FDD0 and U+FDD1 for breaks, so a text holding them as characters
// keeps each as a stand-in (a noncharacter that no text uses), and a stand-in or escape that
// the text itself holds is kept behind an escape. Every text then round-trips exactly, and
// undo, the clipboard and drags carry the distinction with the document itself.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pelmora {

// Lines of a text go into paragraphs of this many, joined inside by U+2028: the document then
// holds a few thousand paragraphs rather than a million, and fills quickly.
inline constexpr int kLinesPerParagraph = 32;

// The document text that shows `text`: every line break (CR LF, lone CR, lone LF) one
// U+2028, every kLinesPerParagraph-th one U+2029 (a paragraph break); the four break-like
// characters as stand-ins; a stand-in or escape of the text escaped.
QString DocumentText(std::u16string_view text);

// The same for a text that comes in pieces (a CR LF pair may be cut between two): appends the
// document text of each piece in turn to `out`, and counts the units of the text it shows
// with every line break CR LF.
class DocumentTextWriter {
 public:
  void Append(std::u16string_view piece, QString& out);
  // Units of the text so far with its line breaks CR LF: the length the box reads back.
  qsizetype TextUnits() const { return text_units_; }

 private:
  int lines_ = 0;
  bool after_cr_ = false;  // the last piece ended in a CR, whose LF may begin the next
  qsizetype text_units_ = 0;
};

// Units that a character at `index` of a document's block takes part in, as one character of
// the text: 2 for an escape and the stand-in or escape it escapes, else 1. `block` is the whole
// block's text, read from its start.
struct DocumentCharacter {
  int begin;   // where the character's units begin in the block
  int length;  // 1 or 2
};
DocumentCharacter DocumentCharacterAt(std::u16string_view block, int index);

// The text a document's unit shows, unit for unit: breaks as "\n", a stand-in as the character
// it stands for, an escape that escapes something as U+2060 (word joiner, not read aloud).
// For a reader of the screen, whose positions are the document's.
QString ReadableDocumentText(std::u16string_view document);

// The text that a document text shows: U+2028 and U+2029 become `line_break`, stand-ins the
// characters they stand for, an escaped unit itself. An escape with nothing to escape after
// it is kept as it is.
std::u16string TextOfDocument(std::u16string_view document, std::u16string_view line_break);
// The same appended to `text`.
void AppendTextOfDocument(std::u16string_view document, std::u16string_view line_break,
                          std::u16string& text);
void AppendTextOfDocument(std::u16string_view document, std::u16string_view line_break,
                          QString& text);

}  // namespace pelmora
