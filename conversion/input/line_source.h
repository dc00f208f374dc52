// The lines a conversion run walks, once and in order: a window's text box or a streamed file.
#pragma once

#include <cstddef>
#include <string>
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

  // Moves the next whole lines, with their line breaks, into `chunk` (replacing what it held),
  // about `size_hint` code units of them, for a reader on another thread that cuts them itself:
  // TextLineSource(chunk) then yields exactly the lines Next would have handed out. Returns
  // false, leaving `chunk` empty, when the next line cannot be handed out so (its break is not
  // yet read, it is the last, the text ends inside it); Next then takes it as usual.
  virtual bool NextChunk(std::u16string& chunk, std::size_t size_hint) {
    (void)size_hint;
    chunk.clear();
    return false;
  }
};

// The lines of a text held in memory. CR LF, a lone LF and a lone CR each end a line (so LF CR
// is two breaks); nothing else does. A last line that is empty is not counted.
class TextLineSource : public LineSource {
 public:
  explicit TextLineSource(std::u16string_view text) : rest_(text) {}
  bool Next(std::u16string_view& line) override;
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override;

 private:
  std::u16string_view rest_;
};

}  // namespace pelmora
