// An E57 file as the door opens it: the E57 reader opens the file again by its path (it reads
// pages where the XML points, so it needs a regular file), and its faults become an
// EFormatError, as every other reader's are, so that front ends show them as reasons.
#pragma once

#include "conversion/files/read_only_file.h"
#include "conversion/messages/errors.h"
#include "conversion/readers/input_formats.h"

namespace pelmora {

// A file the E57 reader refuses, or one given through a pipe or standard input.
class EE57Error : public EFormatError {
 public:
  using EFormatError::EFormatError;
};

// Opens the E57 file `file` is open on, by its path; `file` stays where it is. Throws EE57Error
// for a file that is not regular (a pipe) or not opened by its path (standard input), or that
// the reader refuses, and EFOpenError when it cannot be opened again or read. Its vertices throw
// EE57Error where a scan's points are damaged; the count declared is that of every scan's records,
// those left out among them.
OpenedVertices OpenE57Input(const ReadOnlyFile& file);

}  // namespace pelmora
