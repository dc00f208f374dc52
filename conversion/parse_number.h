// Reading a decimal text as an 80-bit extended number: plain decimal notation with an
// optional exponent and the settings' decimal separator. Never fails: a text that is not a
// number, or whose value overflows the extended range, yields the caller's default.
#pragma once

#include <string_view>

#include "conversion/extended.h"
#include "conversion/format_settings.h"

namespace pelmora {

// Example: ParseNumber(u" 12.5 ", 0, {u'.'}) == 12.5L; ParseNumber(u"12,5", 50, {u'.'}) == 50.
// The text ends at its end or at its first U+0000. The caller's x87 status flags are left
// exactly as they were.
Extended ParseNumber(std::u16string_view text, Extended default_value,
                     const TFormatSettings& settings);

}  // namespace pelmora
