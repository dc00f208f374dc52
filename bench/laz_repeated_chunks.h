// LAZ files for the benchmarks, made from the test files: their chunks repeated (chunks are
// independent: each starts with fresh models) and listed in a chunk table written here, and the
// LAS twin of such a file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pelmora {

// The LAZ file `original` with its chunks numbered `chunks` repeated `times` times, listed in a
// table of variable chunk sizes, which lets any chunk be repeated, the last one too.
std::string RepeatedChunks(const std::string& original, const std::vector<std::size_t>& chunks,
                           int times);

// The LAS twin of a LAZ file: its header and records without the LASzip record, and its points
// decoded.
std::string LasTwin(const std::string& laz);

}  // namespace pelmora
