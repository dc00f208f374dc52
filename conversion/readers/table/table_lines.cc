#include "conversion/readers/table/table_lines.h"

#include <cstring>

#include "conversion/messages/utf.h"

namespace pelmora {
namespace {

// The decoded text is made a block at a time, about this many bytes of the file.
constexpr std::size_t kDecodeBlock = std::size_t{1} << 16;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

TableLines::TableLines(ByteStream& stream) : stream_(stream) {}

void TableLines::Start() {
  started_ = true;
  const std::size_t held = stream_.Ensure(2);
  const std::string_view first(stream_.Data(), held < 2 ? held : 2);
  if (first == "\xFF\xFE" || first == "\xFE\xFF") {
    // Any legacy code page does: a text with a mark never uses it.
    decoder_ = std::make_unique<TextDecoder>(1252);
  }
}

TableLines::~TableLines() = default;

const char* TableLines::Data() const { return decoder_ ? text_.data() + at_ : stream_.Data(); }

std::size_t TableLines::Held() const { return decoder_ ? text_.size() - at_ : stream_.Available(); }

void TableLines::Consume(std::size_t count) {
  if (decoder_) {
    at_ += count;
  } else {
    stream_.Consume(count);
  }
}

bool TableLines::More() {
  if (!decoder_) {
    const std::size_t held = stream_.Available();
    return stream_.Ensure(held + 1) > held;
  }
  const std::size_t held = Held();
  text_.erase(0, at_);
  at_ = 0;
  while (text_.size() == held && !decoded_all_) {
    const std::size_t got = stream_.Ensure(kDecodeBlock);
    bool last = got == 0;
    // A file that does not decode (an odd byte after its mark alone) ends its text there.
    if (!decoder_->Decode(std::string_view(stream_.Data(), got), last, decoded_)) last = true;
    stream_.Consume(got);
    decoded_all_ = last;
    // A pair of surrogates cut between blocks is made one character with the next block.
    const bool keep = !decoded_all_ && !decoded_.empty() && IsHighSurrogate(decoded_.back());
    text_ += ToUtf8(std::u16string_view(decoded_).substr(0, decoded_.size() - (keep ? 1 : 0)));
    decoded_.erase(0, decoded_.size() - (keep ? 1 : 0));
  }
  return text_.size() > held;
}

bool TableLines::Next(std::string_view& line, std::size_t max_length) {
  if (!started_) Start();
  if (Held() == 0 && !More()) return false;
  std::size_t scanned = 0;  // bytes known to hold no break
  for (;;) {
    const char* data = Data();
    const std::size_t held = Held();
    const std::size_t limit = held < max_length + 1 ? held : max_length + 1;
    const void* lf = std::memchr(data + scanned, '\n', limit - scanned);
    const std::size_t lf_at = lf ? static_cast<const char*>(lf) - data : limit;
    const void* cr = std::memchr(data + scanned, '\r', lf_at - scanned);
    if (cr != nullptr) {
      const std::size_t cr_at = static_cast<const char*>(cr) - data;
      if (cr_at + 1 == held && More()) {
        scanned = cr_at;  // whether an LF follows is in the next bytes
        continue;
      }
      const bool pair = cr_at + 1 < Held() && Data()[cr_at + 1] == '\n';
      line = std::string_view(Data(), cr_at);
      Consume(cr_at + (pair ? 2 : 1));
      return true;
    }
    if (lf != nullptr) {
      line = std::string_view(data, lf_at);
      Consume(lf_at + 1);
      return true;
    }
    if (held > max_length) {
      line = std::string_view(data, max_length + 1);
      return true;
    }
    scanned = held;
    if (!More()) {
      line = std::string_view(Data(), Held());
      Consume(Held());
      return true;
    }
  }
}

std::size_t TableLines::NextLines(std::string& out, std::size_t max_lines, std::size_t max_bytes) {
  if (!started_) Start();
  for (bool tried_more = false;; tried_more = true) {
    const char* data = Data();
    const std::size_t held = Held();
    const std::size_t limit = held < max_bytes ? held : max_bytes;
    std::size_t end = 0;
    std::size_t lines = 0;
    while (lines < max_lines) {
      const void* lf = std::memchr(data + end, '\n', limit - end);
      if (lf == nullptr) break;
      end = static_cast<const char*>(lf) - data + 1;
      ++lines;
    }
    if (lines > 0) {
      // A CR before an LF is followed by a byte of the run: alone, it ends a line of its own.
      for (const char* cr = data;
           (cr = static_cast<const char*>(std::memchr(cr, '\r', data + end - cr))) != nullptr;
           ++cr) {
        if (cr[1] != '\n') ++lines;
      }
      out.append(data, end);
      Consume(end);
      return lines;
    }
    if (tried_more || held >= max_bytes || !More()) return 0;
  }
}

}  // namespace pelmora
