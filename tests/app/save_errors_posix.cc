/*
 * Fills the expectations with errno values, a different one for each folder case.
 */
#include <cerrno>

#include "save_errors.h"

namespace pelmora {

SaveErrors SaveErrorsHere() { return {EACCES, EISDIR, false}; }

}  // namespace pelmora
