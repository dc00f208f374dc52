/*
 * Reads source bytes from memory, and streams a range of any source in blocks. LazSourceFeed
 * refills block_ in Next and hands out pointers into it, so a further block ends the use of the
 * earlier pointers. Take drains the current block before it asks Next for more.
 */
#include "conversion/readers/laz/laz_source.h"

#include <algorithm>
#include <cstring>

namespace pelmora {
namespace {

constexpr std::size_t kFeedBlock = std::size_t{1} << 16;

}  // namespace

void LazMemorySource::Read(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  // An empty view may hold a null pointer, which memcpy must not be given even for size 0.
  if (size > 0) std::memcpy(out, bytes_.data() + offset, size);
}

LazSourceFeed::LazSourceFeed(LazSource& source, std::uint64_t begin, std::uint64_t end)
    : source_(source), position_(begin), end_(std::min(end, source.Size())) {}

bool LazSourceFeed::Next(const std::uint8_t*& begin, const std::uint8_t*& end) {
  if (position_ >= end_) return false;
  // A range of 100000 bytes comes as blocks of 65536 and 34464.
  const std::size_t size =
      static_cast<std::size_t>(std::min<std::uint64_t>(kFeedBlock, end_ - position_));
  block_.resize(size);
  source_.Read(position_, block_.data(), size);
  position_ += size;
  begin = block_.data();
  end = begin + size;
  return true;
}

bool LazSourceFeed::Take(std::uint8_t* out, std::size_t size, const std::uint8_t*& begin,
                         const std::uint8_t*& end) {
  while (size > 0) {
    // On false, the bytes copied so far stay in `out`.
    if (begin == end && !Next(begin, end)) return false;
    const std::size_t part = std::min<std::size_t>(size, static_cast<std::size_t>(end - begin));
    std::memcpy(out, begin, part);
    out += part;
    begin += part;
    size -= part;
  }
  return true;
}

}  // namespace pelmora
