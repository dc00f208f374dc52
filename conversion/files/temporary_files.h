// The temporary files that safe saving has made and not yet renamed or removed, kept in one
// list so that a program being interrupted can remove them before it ends. Creating, renaming
// and removing a temporary all go through here, each under the list's lock.
#pragma once

#include <string>

namespace pelmora {

// Creates a new file from `pattern`, whose last six characters "XXXXXX" become the unique
// part (as mkostemp does), opened for writing with close-on-exec, and lists it. Returns the
// descriptor, or -1 with errno set.
int CreateTemporaryFile(std::string& pattern);

// Renames a listed temporary over `target` and drops it from the list. Returns 0, or the
// errno of the failure (the temporary stays listed then).
int RenameTemporaryFile(const std::string& temporary, const std::string& target);

// Removes a listed temporary and drops it from the list.
void RemoveTemporaryFile(const std::string& temporary);

// For a program about to end at once (on a signal): removes every listed temporary and never
// gives the lock back, so that no other thread creates or renames one any more.
void RemoveTemporaryFilesForExit();

}  // namespace pelmora
