#include "conversion/input/line_source.h"

#include <algorithm>

#include "conversion/text/line_break_scan.h"

namespace pelmora {

bool TextLineSource::Next(std::u16string_view& line) {
  // An empty rest means the text ended right after a line break (or was empty): that last,
  // empty line is not counted.
  if (rest_.empty()) return false;
  const char16_t* begin = rest_.data();
  const char16_t* end = begin + rest_.size();
  const char16_t* brk = FindLineBreak<false>(begin, end);
  const std::size_t length = static_cast<std::size_t>(brk - begin);
  line = rest_.substr(0, std::min(length, kMaxLineLength));
  if (brk == end) {
    rest_ = {};
  } else {
    const bool cr_lf = *brk == u'\r' && brk + 1 < end && brk[1] == u'\n';
    rest_.remove_prefix(length + (cr_lf ? 2 : 1));
  }
  return true;
}

bool TextLineSource::NextChunk(std::u16string& chunk, std::size_t size_hint) {
  const std::size_t end =
      EndOfWholeLines(rest_.data(), rest_.data() + rest_.size(), size_hint, true);
  chunk.assign(rest_.substr(0, end));
  rest_.remove_prefix(end);
  return end > 0;
}

}  // namespace pelmora
