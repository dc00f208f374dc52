// The system's description of an error number, as the user reads it: in the language of
// LC_MESSAGES, decoded from the C library's character set.
#pragma once

#include <string>

namespace pelmora {

// strerror's text for `error_number`, without the blanks and full stops at its end.
std::u16string SystemErrorText(int error_number);

}  // namespace pelmora
