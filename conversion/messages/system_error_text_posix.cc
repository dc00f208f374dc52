#include "conversion/messages/system_error_text.h"

#include <langinfo.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstring>

namespace pelmora {
namespace {

// The system's text in the C library's character set: UTF-8 on any current system; else the
// locale's own codeset; else Latin-1, byte for character, so nothing is lost.
std::u16string DecodeSystemText(const char* text) {
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  int32_t out_length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, &out_length, text, length, &error);
  if (U_SUCCESS(error)) {
    out.resize(static_cast<std::size_t>(out_length));
    return out;
  }
  error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(nl_langinfo(CODESET), &error);
  if (U_SUCCESS(error)) {
    out.resize(static_cast<std::size_t>(length) * 2 + 1);
    error = U_ZERO_ERROR;
    out_length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                               static_cast<int32_t>(out.size()), text, length, &error);
    ucnv_close(converter);
    if (U_SUCCESS(error)) {
      out.resize(static_cast<std::size_t>(out_length));
      return out;
    }
  }
  out.clear();
  for (int32_t i = 0; i < length; ++i) out.push_back(static_cast<unsigned char>(text[i]));
  return out;
}

}  // namespace

std::u16string SystemErrorText(int error_number) {
  char buffer[512];
  // The GNU strerror_r, which translates by the current locale.
  std::u16string text = DecodeSystemText(strerror_r(error_number, buffer, sizeof buffer));
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
  return text;
}

}  // namespace pelmora
