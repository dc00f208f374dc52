// Converting between UTF-16 and a legacy code page ("ANSI"), in which files without a
// byte-order mark are read and the DXF is written. Never a UTF-8 code page.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pelmora {

// A converter between UTF-16 and one legacy code page. ASCII is the same bytes in every code
// page. Not thread-safe: use one per thread.
class CodePage {
 public:
  explicit CodePage(int code_page);
  ~CodePage();
  CodePage(CodePage&&) noexcept;
  CodePage& operator=(CodePage&&) noexcept;

  int Number() const { return number_; }

  // Appends the UTF-16 text of `bytes` to `out`. Streams: a multi-byte sequence cut by the end
  // of `bytes` is completed by the next call unless `last`. Invalid bytes are replaced; this
  // never fails.
  void Decode(std::string_view bytes, bool last, std::u16string& out);

  // Appends the bytes of `text` to `out`; a character the code page cannot represent becomes
  // "?". Never fails.
  void Encode(std::u16string_view text, std::string& out);

 private:
  struct Converter;
  void Convert(const char* source, const char* source_end, bool flush, std::u16string& out,
               std::size_t& written);

  int number_;
  std::unique_ptr<Converter> converter_;
};

}  // namespace pelmora
