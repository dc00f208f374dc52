/*
 * Fills the expectations with Win32 error codes rather than errno values.
 */
#include <windows.h>

#include "save_errors.h"

namespace pelmora {

SaveErrors SaveErrorsHere() { return {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, true}; }

}  // namespace pelmora
