// The bytes of a text file made UTF-16, block by block: by its byte-order mark (UTF-8,
// UTF-16 LE or BE) or else by the legacy code page. Any cut of the bytes gives the same text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/text/code_page.h"

namespace pelmora {

class TextDecoder {
 public:
  explicit TextDecoder(int legacy_code_page);

  // Appends the text of the file's next `bytes` to `out`; `last` with (or after) its last
  // bytes. Returns false when the file cannot be decoded: ill-formed UTF-8 after a UTF-8 mark,
  // or exactly one byte after a UTF-16 mark. `out` then ends with the text before the fault,
  // and every later call returns false too.
  bool Decode(std::string_view bytes, bool last, std::u16string& out);

  // True when bytes still to come could make the file fail (UTF-8, or no mark seen yet).
  bool MayStillFail() const { return !failed_ && (encoding_ == kUnknown || encoding_ == kUtf8); }

  // True once a byte-order mark has been seen: the text is UTF-8 or UTF-16.
  bool DecodesByMark() const {
    return encoding_ == kUtf8 || encoding_ == kUtf16Le || encoding_ == kUtf16Be;
  }

 private:
  enum Encoding { kUnknown, kUtf8, kUtf16Le, kUtf16Be, kLegacy };

  bool RecogniseMark(std::string_view& bytes, bool last, std::u16string& out);
  bool DecodeUtf8(std::string_view bytes, bool last, std::u16string& out);
  bool DecodeUtf16(std::string_view bytes, bool last, std::u16string& out);
  bool Fail();

  Encoding encoding_ = kUnknown;
  bool failed_ = false;
  std::string held_;  // the first bytes, while they may still begin a mark
  CodePage legacy_;
  // UTF-8: the character being read, its continuation bytes still to come, and the range the
  // next continuation byte must lie in (narrower after E0, ED, F0 and F4).
  std::uint32_t code_point_ = 0;
  int continuations_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  // UTF-16: the bytes after the mark so far, and an odd byte waiting for its partner.
  std::uint64_t utf16_bytes_ = 0;
  int odd_byte_ = -1;
};

}  // namespace pelmora
