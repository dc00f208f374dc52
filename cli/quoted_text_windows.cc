/*
 * Makes QuoteControlCharacters copy backslashes unchanged: C:\data prints as C:\data.
 */
#include "cli/quoted_text.h"

namespace pelmora::cli {

const bool kEscapeBackslash = false;

}  // namespace pelmora::cli
