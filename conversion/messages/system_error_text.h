// The system's description of an error number, as the user reads it: in the language of
// LC_MESSAGES, decoded from the C library's character set; on Windows, in the user's language.
#pragma once

#include <string>

namespace pelmora {

// The system's text for `error_number` (strerror's for an errno; FormatMessage's for a Windows
// error code, which is what Windows builds carry), without the blanks and full stops at its end.
std::u16string SystemErrorText(int error_number);

}  // namespace pelmora
