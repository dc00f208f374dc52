// The lines a conversion run walks, once and in order: a window's text box or a streamed file.
#pragma once

#include <cstddef>
#include <string_view>

namespace pelmora {

// A fetched line is at most its first kMaxLineLength code units.
inline constexpr std::size_t kMaxLineLength = 4096;

class LineSource {
 public:
  virtual ~LineSource() = default;
  // Sets `line` to the next line, without its line break and cut to kMaxLineLength code
  // units; the view stays valid until the next call. Returns false after the last line.
  virtual bool Next(std::u16string_view& line) = 0;
};

// The lines of a text held in memory. CR LF, a lone LF and a lone CR each end a line (so LF CR
// is two breaks); nothing else does. A last line that is empty is not counted.
class TextLineSource : public LineSource {
 public:
  explicit TextLineSource(std::u16string_view text) : rest_(text) {}
  bool Next(std::u16string_view& line) override;

 private:
  std::u16string_view rest_;
};

}  // namespace pelmora
