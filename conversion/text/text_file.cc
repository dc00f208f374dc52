#include "conversion/text/text_file.h"

#include <algorithm>

#include "conversion/files/read_only_file.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/text/line_break_scan.h"
#include "conversion/text/text_decoder.h"

namespace pelmora {
namespace {

// Every lone CR and lone LF made CR LF; CR LF pairs stay. Done in place, from the back, in
// the room the caller reserved (it grows the text otherwise).
void MakeLineBreaksCrLf(std::u16string& text) {
  std::size_t lone = 0;
  const char16_t* const end = text.data() + text.size();
  for (const char16_t* p = FindLineBreak<false>(text.data(), end); p < end;
       p = FindLineBreak<false>(p, end)) {
    if (*p == u'\r' && p + 1 < end && p[1] == u'\n') {
      p += 2;
    } else {
      ++lone;
      ++p;
    }
  }
  if (lone == 0) return;
  std::size_t read = text.size();
  std::size_t write = read + lone;
  text.resize(write);
  char16_t* const d = text.data();
  while (write != read) {  // once they meet, everything before is already in place
    const char16_t c = d[--read];
    if (c == u'\n' || c == u'\r') {
      // A CR met here is lone: one before an LF goes with that LF.
      if (c == u'\n' && read > 0 && d[read - 1] == u'\r') --read;
      d[--write] = u'\n';
      d[--write] = u'\r';
    } else {
      d[--write] = c;
    }
  }
}

}  // namespace

std::u16string LoadTextFile(const std::string& path, int legacy_code_page) {
  ReadOnlyFile file(path);
  return LoadTextFile(file, legacy_code_page);
}

std::u16string LoadTextFile(ReadOnlyFile& file, int legacy_code_page) {
  // Decoded a block at a time into the one text, so the bytes are never all held at once.
  // Reserved room is only address space until written: ask for enough that making the line
  // breaks CR LF rarely has to move the text (one more unit per lone break).
  const std::size_t size = static_cast<std::size_t>(file.Size());
  std::u16string text;
  text.reserve(size + size / 2 + 16);
  // A regular file's size is known: one read past it finds its end. Anything else (a pipe) is
  // read a whole block at a time.
  std::string block(file.IsRegular() ? std::min<std::size_t>(size + 1, kTextFileBlockSize)
                                     : kTextFileBlockSize,
                    '\0');
  TextDecoder decoder(legacy_code_page);
  for (;;) {
    const std::size_t n = file.Read(block.data(), block.size());
    if (!decoder.Decode(std::string_view(block.data(), n), n == 0, text)) throw EEncodingError();
    if (n == 0) break;
  }
  // The text ends at its first U+0000 (cut only now: all of a UTF-8 file must be valid).
  const std::size_t nul = std::u16string_view(text).find(u'\0');
  if (nul != std::u16string_view::npos) text.resize(nul);
  MakeLineBreaksCrLf(text);
  return text;
}

void DecodeTextFile(ReadOnlyFile& file, int legacy_code_page,
                    const std::function<void(std::u16string_view piece)>& piece,
                    std::size_t block_size) {
  std::string block(std::max<std::size_t>(block_size, 1), '\0');
  std::u16string text;
  TextDecoder decoder(legacy_code_page);
  bool ended = false;  // at a U+0000: nothing more is handed out
  for (;;) {
    const std::size_t n = file.Read(block.data(), block.size());
    text.clear();
    if (!decoder.Decode(std::string_view(block.data(), n), n == 0, text)) throw EEncodingError();
    if (!ended) {
      const std::size_t nul = text.find(u'\0');
      ended = nul != std::u16string::npos;
      if (ended) text.resize(nul);
      if (!text.empty()) piece(text);
    }
    if (n == 0 || (ended && !decoder.MayStillFail())) break;
  }
}

}  // namespace pelmora
