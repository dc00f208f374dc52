// "-o -": the drawing goes to standard output, and every line the program prints (results and
// progress) goes to standard error instead.
#pragma once

namespace pelmora::cli {

// The output name that stands for standard output.
inline constexpr const char* kStandardOutputName = "-";

// Moves standard output aside to a new descriptor for the drawing and points standard output
// at standard error, so that nothing printed can land in the drawing. Returns the drawing's
// descriptor, or -1 when standard output was closed (writing the drawing then fails, EBADF).
int TakeStandardOutputForDrawing();

}  // namespace pelmora::cli
