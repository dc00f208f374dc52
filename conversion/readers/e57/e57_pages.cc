/*
 * Serves logical byte ranges from a file of checksummed pages. Read cuts a range at page
 * boundaries, has LoadRun fetch a block when the wanted page is not in the kept one, and has Check
 * verify the page before its content is copied. The kept run and its marks change during reads, so
 * calls on one object must not overlap. When a later page throws, the output may already be partly
 * filled.
 */
#include "conversion/readers/e57/e57_pages.h"

#include <algorithm>
#include <cstring>

#include "conversion/readers/e57/e57_crc32c.h"
#include "conversion/readers/e57/e57_error.h"
#include "conversion/readers/e57/e57_texts.h"

namespace pelmora {

// At least one page a run: with 0, LoadRun would fetch nothing and Check would index an empty run.
E57Pages::E57Pages(E57File& file, std::size_t run_pages)
    : file_(file), pages_(file.Size() / kE57PageSize), run_pages_(std::max<std::size_t>(run_pages, 1)) {}

std::uint64_t E57Pages::Logical(std::uint64_t physical) {
  if (physical % kE57PageSize >= kE57PageContent) {
    throw E57Error(texts::E57FileError(texts::E57OffsetInChecksum(physical)));
  }
  // Physical 2100 is byte 52 of page 2, so its logical offset is 2 * 1020 + 52 = 2092.
  return physical / kE57PageSize * kE57PageContent + physical % kE57PageSize;
}

void E57Pages::Read(std::uint64_t offset, std::size_t size, unsigned char* out,
                    std::u16string_view what) {
  if (offset > LogicalSize() || size > LogicalSize() - offset) {
    throw E57Error(texts::E57FileError(texts::E57OutsideFile(what, offset, size)));
  }
  std::uint64_t page = offset / kE57PageContent;
  std::size_t in_page = static_cast<std::size_t>(offset % kE57PageContent);
  while (size > 0) {
    if (page < run_first_ || page >= run_first_ + run_count_) LoadRun(page);
    Check(page);
    // With offset 1000 and size 50, page 0 gives 20 bytes and page 1 the other 30 from its start.
    const std::size_t taken = std::min<std::size_t>(size, kE57PageContent - in_page);
    std::memcpy(out, run_.data() + (page - run_first_) * kE57PageSize + in_page, taken);
    out += taken;
    size -= taken;
    in_page = 0;
    ++page;
  }
}

void E57Pages::LoadRun(std::uint64_t page) {
  // No run counts as kept while the buffer is overwritten, so if ReadAt throws, the next Read
  // loads afresh instead of using half-replaced pages.
  run_count_ = 0;
  const std::uint64_t count = std::min<std::uint64_t>(run_pages_, pages_ - page);
  run_.resize(static_cast<std::size_t>(count * kE57PageSize));
  file_.ReadAt(page * kE57PageSize, reinterpret_cast<char*>(run_.data()), run_.size());
  checked_.assign(static_cast<std::size_t>(count), false);
  run_first_ = page;
  run_count_ = count;
}

void E57Pages::Check(std::uint64_t page) {
  const std::size_t index = static_cast<std::size_t>(page - run_first_);
  if (checked_[index]) return;
  const unsigned char* content = run_.data() + index * kE57PageSize;
  const unsigned char* stored = content + kE57PageContent;
  const std::uint32_t expected = std::uint32_t{stored[0]} << 24 | std::uint32_t{stored[1]} << 16 |
                                 std::uint32_t{stored[2]} << 8 | stored[3];
  if (Crc32c(content, kE57PageContent) != expected) {
    throw E57Error(texts::E57FileError(texts::E57BadChecksum(page)));
  }
  // Marked only after a match, so a page with a wrong checksum throws again each time it is asked
  // for.
  checked_[index] = true;
}

}  // namespace pelmora
