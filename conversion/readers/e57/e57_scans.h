// The scans of an E57 file, from its XML: for each child of data3D its pose, its points'
// record count and section, and its prototype's fields in bytestream order (the inputs of any
// codec first, then every other terminal field in document order, extension fields included).
// Everything else of the XML (images, grouping schemes, extensions, texts) is read past.
#pragma once

#include <vector>

#include "conversion/readers/e57/e57_file_header.h"
#include "conversion/readers/e57/e57_pages.h"
#include "conversion/readers/e57/e57_scan.h"

namespace pelmora {

// More than any real file has; each refused with its reason.
inline constexpr std::size_t kMaxE57Scans = 100000;
inline constexpr std::size_t kMaxE57FieldsInAll = 1000000;

// Throws E57Error for XML that is not an E57 document or breaks its rules where the points
// depend on them (types, attributes, numbers), a codec other than bitPack, and a scan with
// records but neither Cartesian nor spherical coordinates; EFOpenError when reading fails.
std::vector<E57Scan> ReadE57Scans(E57Pages& pages, const E57FileHeader& header,
                                  std::size_t piece = 64 * 1024);

}  // namespace pelmora
