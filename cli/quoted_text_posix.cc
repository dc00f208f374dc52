/*
 * Makes QuoteControlCharacters double backslashes, which keeps its escapes unambiguous.
 */
#include "cli/quoted_text.h"

namespace pelmora::cli {

const bool kEscapeBackslash = true;

}  // namespace pelmora::cli
