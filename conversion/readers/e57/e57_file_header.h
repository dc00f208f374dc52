// The 48 bytes at the start of an E57 file: its signature "ASTM-E57", version 1, its length,
// where its XML section is and how long, and the page size 1024. All little-endian.
#pragma once

#include <cstdint>

#include "conversion/readers/e57/e57_pages.h"

namespace pelmora {

struct E57FileHeader {
  std::uint64_t VersionMajor = 0;
  std::uint64_t VersionMinor = 0;
  std::uint64_t XmlLogicalOffset = 0;  // of the XML section's first byte
  std::uint64_t XmlLength = 0;         // logical
};

// Reads and checks the header of `file`: a file that does not begin with the signature, is no
// whole number of pages, whose first page's checksum is wrong, of another major version or page
// size, whose header gives another length than its size, or whose XML lies outside it, throws
// E57Error; a failing read EFOpenError. `pages` reads `file`.
E57FileHeader ReadE57FileHeader(E57File& file, E57Pages& pages);

}  // namespace pelmora
