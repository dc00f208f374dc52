/*
 * Tells a busy file or running program from other errno values.
 */
#include <cerrno>

#include "cli/file_in_use.h"

namespace pelmora::cli {

bool FileMayBeInUse(int error) { return error == EBUSY || error == ETXTBSY; }

}  // namespace pelmora::cli
