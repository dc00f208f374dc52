// The pages of an E57 file: 1024 bytes each, 1020 of content and the CRC-32C of that content,
// most significant byte first. The content of every page, in page order, is the file's logical
// byte sequence, in which all its structures lie and cross pages anywhere; offsets in the file
// are physical (pages with their checksums), lengths logical. Pages are read a run at a time and
// the last run is kept; a page is checked the first time its bytes are taken from the run, so
// that only the pages read for the points are checked, however long the runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/readers/e57/e57_file.h"

namespace pelmora {

inline constexpr std::uint64_t kE57PageSize = 1024;
inline constexpr std::uint64_t kE57PageContent = 1020;

class E57Pages {
 public:
  // `file` has a size that is a whole number of pages and outlives this object. Pages are read
  // `run_pages` at a time.
  explicit E57Pages(E57File& file, std::size_t run_pages = 64);

  // Bytes in the logical sequence.
  std::uint64_t LogicalSize() const { return pages_ * kE57PageContent; }

  // The logical offset of physical offset `physical`; throws E57Error when it points into a
  // checksum. Beyond the file it gives an offset beyond LogicalSize().
  static std::uint64_t Logical(std::uint64_t physical);

  // Copies `size` logical bytes at logical `offset` to `out`. Throws E57Error naming `what`
  // when they lie outside the file, or for a page whose checksum is wrong; EFOpenError or
  // EFileChanged when reading fails.
  void Read(std::uint64_t offset, std::size_t size, unsigned char* out, std::u16string_view what);

 private:
  // Makes the run that holds page `page` the kept one.
  void LoadRun(std::uint64_t page);
  // Throws E57Error when page `page` of the kept run has a wrong checksum.
  void Check(std::uint64_t page);

  E57File& file_;
  std::uint64_t pages_;
  std::size_t run_pages_;
  std::uint64_t run_first_ = 0;  // the first page of the kept run
  std::uint64_t run_count_ = 0;  // its pages, 0 when none is kept
  std::vector<unsigned char> run_;
  std::vector<bool> checked_;  // per page of the run
};

}  // namespace pelmora
