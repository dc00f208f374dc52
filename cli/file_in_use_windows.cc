/*
 * Counts sharing violations, lock violations and files mapped into memory as in use.
 */
#include <windows.h>

#include "cli/file_in_use.h"

namespace pelmora::cli {

bool FileMayBeInUse(int error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_USER_MAPPED_FILE;
}

}  // namespace pelmora::cli
