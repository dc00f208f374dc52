// The window ended from outside while it saves: by SIGTERM (a session's end, kill), SIGHUP (its
// terminal gone), SIGINT or SIGQUIT from the terminal that started it, or its display going away
// (Qt then ends the program with exit()). Where the file system makes no unnamed temporaries
// (vfat and exFAT sticks, SMB and NFS shares) the drawing being saved is a named temporary
// beside its target: it is removed first, then the program ends as the signal ends it, so the
// old drawing stays byte for byte and nothing is left beside it. A write past the file size
// limit (ulimit -f) fails with its reason instead of ending the program. On Windows nothing is
// needed: closing the window or the session ends the save the window's own way.
#pragma once

namespace pelmora {

// Call first in main, before the application object exists. A signal the program was started
// with ignored (nohup) stays ignored.
void RemoveTemporariesWhenEnded();

}  // namespace pelmora
