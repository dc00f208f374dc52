/*
 * Gives reads at any offset over a file that only moves forward: it rewinds when the offset lies
 * behind, then reads and discards up to it.
 */
#include "conversion/readers/laz/laz_file_source.h"

#include <algorithm>

#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_texts.h"

namespace pelmora {
namespace {

constexpr std::size_t kSkipBlock = std::size_t{1} << 16;

}  // namespace

LazFileSource::LazFileSource(ReadOnlyFile& file) : file_(file) {
  if (!file.IsRegular()) throw ELazError(texts::LazError(texts::kLazNotFromPipe));
}

void LazFileSource::Read(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  if (offset < file_.Position() && !file_.Rewind()) {
    throw ELazError(texts::LazError(texts::kLazNotFromPipe));
  }
  skipped_.resize(kSkipBlock);
  // Skips in blocks of at most 65536 bytes: a gap of 150000 takes 65536, 65536 and 18928 when each
  // read is filled.
  while (file_.Position() < offset) {
    const std::size_t part =
        static_cast<std::size_t>(std::min<std::uint64_t>(kSkipBlock, offset - file_.Position()));
    if (file_.Read(skipped_.data(), part) == 0) {
      throw ELazError(texts::LazError(texts::kLazStreamEndsEarly));
    }
  }
  char* at = reinterpret_cast<char*>(out);
  while (size > 0) {
    // A read may return less than asked, so it repeats until `size` is used up.
    const std::size_t got = file_.Read(at, size);
    if (got == 0) throw ELazError(texts::LazError(texts::kLazStreamEndsEarly));
    at += got;
    size -= got;
  }
}

}  // namespace pelmora
