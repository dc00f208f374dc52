#include "conversion/numbers/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"

namespace pelmora {

TFormatSettings FormatSettingsFromLocale(const char* numeric_locale_name) {
  TFormatSettings settings;
  locale_t locale = newlocale(LC_NUMERIC_MASK, numeric_locale_name, nullptr);
  if (locale == nullptr) return settings;
  // The radix is in the locale's own character set; every locale we meet is UTF-8 or ASCII.
  const std::u16string radix = FromUtf8(nl_langinfo_l(RADIXCHAR, locale));
  freelocale(locale);
  if (radix.size() == 1 && radix[0] != u'\0' && radix[0] != u'\uFFFD') {
    settings.DecimalSeparator = radix[0];
  }
  return settings;
}

}  // namespace pelmora
