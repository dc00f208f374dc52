// The system's description of an error number, as the user reads it after one of our texts.
#pragma once

#include <string>

namespace pelmora {

// strerror's text in the language of LC_MESSAGES, without the blanks and full stops at its end.
std::u16string SystemErrorText(int error_number);

}  // namespace pelmora
