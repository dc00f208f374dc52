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

// The text that a document text shows: U+2028 and U+2029 become `line_break`, stand-ins the
// characters they stand for, an escaped unit itself. An escape with nothing to escape after
// it is kept as it is.
std::u16string TextOfDocument(std::u16string_view document, std::u16string_view line_break);

}  // namespace pelmora
