// Names shown on the command line's lines, made safe to print: a control character never
// splits a line or drives the terminal.
#pragma once

#include <string>
#include <string_view>

namespace pelmora::cli {

// Whether a backslash is shown as \\: on Linux, where a name may hold one and "\n" must not be
// taken for an escaped line break; not on Windows, where it separates folders and names hold no
// control characters.
extern const bool kEscapeBackslash;

// `text` (UTF-8) with C-style escapes: a backslash becomes \\ (where kEscapeBackslash); LF, CR
// and tab become \n, \r and \t; every other control character (U+0000-U+001F, U+007F) and every
// byte that is not part of well-formed UTF-8 becomes \xHH; the C1 controls (U+0080-U+009F)
// become \u00HH. Everything else is kept as it is.
std::string QuoteControlCharacters(std::string_view text);

}  // namespace pelmora::cli
