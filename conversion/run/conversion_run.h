// One conversion run: PLY lines in, a DXF file out, and exactly one outcome for the caller
// to show (or a floating-point fault thrown). The window and the command line both drive it.
#pragma once

#include <string>

#include "conversion/input/line_source.h"
#include "conversion/input/vertex_source.h"
#include "conversion/run/conversion_options.h"

namespace pelmora {

enum class ConversionOutcome {
  kRefused,           // the header check failed; nothing was touched
  kWritten,           // the DXF was written
  kNotWritten,        // writing failed; an existing file is left as it was
  kTooManyMeshLines,  // the grid would be too large; nothing was written
};

// Runs the whole conversion. Throws EZeroDivide, EInvalidOp or EOverflow for a floating-point
// fault, and passes on whatever the line source throws; no file is written or changed then.
ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options);

// The same run, also telling why writing failed: `write_error` is the errno behind kNotWritten
// (a full disk, an I/O error, a failed rename, a name too long), 0 for every other outcome.
ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options,
                                int& write_error);

// The same runs on a reader's vertices, read as the window reads the seven-line ASCII text of
// them (an accepted header, one line "X Y Z" per vertex); throws what the reader throws too.
ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options);
ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options,
                                int& write_error);

// The message the user sees for an outcome.
std::u16string OutcomeMessage(ConversionOutcome outcome);

// The output name for a source file: its extension replaced by ".dxf". The last "." or "/"
// decides: "/scans/room.ply" gives "/scans/room.dxf", "a.b/c" gives "a.b/c.dxf".
std::string OutputFileName(std::string_view source_file_name);

}  // namespace pelmora
