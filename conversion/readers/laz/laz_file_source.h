// A LAZ file on disk as a LazSource, through a ReadOnlyFile that reads front to back: a read
// before where the file stands reads it again from its start, so the chunk table at the end
// costs one pass over the file before the chunks are read in a second. Only a regular file can
// be read again; a LAZ file on standard input or a pipe is refused by name.
#pragma once

#include <cstdint>
#include <vector>

#include "conversion/files/read_only_file.h"
#include "conversion/readers/laz/laz_source.h"

namespace pelmora {

class LazFileSource : public LazSource {
 public:
  // `file` must outlive the source. Throws ELazError when the file is no regular file.
  explicit LazFileSource(ReadOnlyFile& file);
  std::uint64_t Size() const override { return file_.Size(); }
  // Throws EFOpenError or EFileChanged as the file's reads do.
  void Read(std::uint64_t offset, std::uint8_t* out, std::size_t size) override;

 private:
  ReadOnlyFile& file_;
  std::vector<char> skipped_;
};

}  // namespace pelmora
