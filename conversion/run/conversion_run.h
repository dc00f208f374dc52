// One conversion run: PLY lines in, a DXF file out, and exactly one outcome for the caller
// to show (or a floating-point fault thrown). The window and the command line both drive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/input/vertex_source.h"
#include "conversion/run/body_reading.h"
#include "conversion/run/conversion_options.h"

namespace pelmora {

enum class ConversionOutcome {
  kRefused,           // the header check failed; nothing was touched
  kWritten,           // the DXF was written
  kNotWritten,        // writing failed; an existing file is left as it was
  kTooManyMeshLines,  // the grid would be too large; nothing was written
};

// What a run tells besides its outcome.
struct RunReport {
  // The errno behind kNotWritten (a full disk, an I/O error, a failed rename, a name too long),
  // 0 for every other outcome.
  int WriteError = 0;
  // What the body held, as far as it was read: its lines, POINTs, coordinates that were not
  // numbers (read as 0), a reader's vertices too long for a line of the window's text.
  BodyTally Tally;
  // The vertices the third line of the window's text declares ("element vertex N"), when it
  // names a count; the run itself never reads it.
  std::optional<std::uint64_t> DeclaredVertices;
  // The bytes of the drawing of a run that only measures it (ConversionOptions::MeasureOnly).
  std::uint64_t MeasuredBytes = 0;
};

// Runs the whole conversion. Throws EZeroDivide, EInvalidOp or EOverflow for a floating-point
// fault, and passes on whatever the line source or options.Observer throws; no file is written
// or changed then.
ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options);
ConversionOutcome RunConversion(LineSource& lines, const ConversionOptions& options,
                                RunReport& report);

// The same runs on a reader's vertices, read as the window reads the seven-line ASCII text of
// them (an accepted header, one line "X Y Z" per vertex); throws what the reader throws too.
ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options);
ConversionOutcome RunConversion(VertexSource& vertices, const ConversionOptions& options,
                                RunReport& report);

// The message the user sees for an outcome.
std::u16string OutcomeMessage(ConversionOutcome outcome);

// The output name for a source file: its extension replaced by ".dxf". The last "." or "/"
// decides: "/scans/room.ply" gives "/scans/room.dxf", "a.b/c" gives "a.b/c.dxf".
std::string OutputFileName(std::string_view source_file_name);

}  // namespace pelmora
