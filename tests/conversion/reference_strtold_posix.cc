/*
 * Parses with an explicit C locale, created once, so the process's locale cannot change the
 * decimal point.
 */
#include <locale.h>
#include <stdlib.h>

#include "tests/conversion/number_test_support.h"

namespace pelmora::testing {

Extended ReferenceStrtold(const char* text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtold_l(text, nullptr, c_locale);
}

}  // namespace pelmora::testing
