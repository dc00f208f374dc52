// The temporary files that safe saving makes before they take their target's name. An unnamed
// one (O_TMPFILE) has nothing to remove however the program ends, with one exception: over an
// existing target it is linked to a hidden name and renamed over the target (Linux has no call
// that puts a nameless file over a name), and a SIGKILL between those two calls leaves that
// hidden name holding the whole new file, the target still the old one. A named one, where the
// file system cannot make unnamed files, is kept in one list so that a program being
// interrupted can remove it before it ends. Creating, renaming and removing a temporary, and
// naming an unnamed one, all go through here, each under the list's lock. Windows makes no
// unnamed files; there an error is GetLastError()'s number where this says errno, and a
// descriptor is the C run-time's, holding the file's handle.
#pragma once

#include <string>

namespace pelmora {

// Creates an unnamed file in `folder`, opened for writing with close-on-exec. Returns the
// descriptor, or -1 with errno set: where the file system or the kernel has no unnamed files
// (EOPNOTSUPP, EISDIR, EINVAL), where /proc/self/fd, through which it is named later, is
// missing, and for every reason a named file would fail too (ENOENT, EACCES, ENOSPC...).
int CreateUnnamedFile(const std::string& folder);

// Gives the unnamed file `fd` (from CreateUnnamedFile) the name `target`, replacing what is
// there. A new target is linked at once; an existing one is replaced through a hidden name
// made from `pattern` (as CreateTemporaryFile takes it; `short_pattern` where that name is too
// long), linked and renamed over the target in one hold of the list's lock, so that an
// interruption never finds the hidden name; only a kill between the two leaves it. Returns 0,
// or the errno of the failure: the target is untouched then and no name is left.
int NameUnnamedFile(int fd, const std::string& target, const std::string& pattern,
                    const std::string& short_pattern);

// Creates a new file from `pattern`, whose last six characters "XXXXXX" become the unique
// part (as mkostemp does), opened for writing with close-on-exec, and lists it. Returns the
// descriptor, or -1 with errno set.
int CreateTemporaryFile(std::string& pattern);

// Renames a listed temporary over `target` and drops it from the list. Returns 0, or the
// errno of the failure (the temporary stays listed then).
int RenameTemporaryFile(const std::string& temporary, const std::string& target);

// Removes a listed temporary and drops it from the list.
void RemoveTemporaryFile(const std::string& temporary);

// Called once the target holds the new file, on the thread that named or renamed it and
// still under the list's lock: an interruption, which takes that lock first, then knows which
// targets were replaced before it. One observer for the program, set before any save.
void ObserveTargetsReplaced(void (*observer)());

// For a program about to end at once (on a signal): removes every listed temporary and never
// gives the lock back, so that no other thread creates, names or renames one any more.
void RemoveTemporaryFilesForExit();

}  // namespace pelmora
