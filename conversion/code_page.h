// The legacy code page ("ANSI") in which files without a byte-order mark are read and the DXF
// is written: the one Windows would use for the user's language. Never a UTF-8 code page.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pelmora {

// The Windows code page for a POSIX locale name such as "ja_JP.UTF-8" (932) or "de_DE" (1252):
// 932, 936, 949, 950, 874 and 1250 to 1258 by language (and region for Chinese); 1252 for
// every other name, "C" and "POSIX" included.
int LegacyCodePageForLocale(std::string_view locale_name);

// The user's character locale name as the C library resolves it: LC_ALL, LC_CTYPE, then LANG.
std::string UserCtypeLocaleName();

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
