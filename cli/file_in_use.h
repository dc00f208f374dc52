// Whether a failed write of a drawing may be the window's old explanation, "The DXF file may be
// open in another program.": only when the system says the file is in use or locked.
#pragma once

namespace pelmora::cli {

// `error` is an errno (EBUSY, ETXTBSY) or, on Windows, a system error code (a sharing or lock
// violation).
bool FileMayBeInUse(int error);

}  // namespace pelmora::cli
