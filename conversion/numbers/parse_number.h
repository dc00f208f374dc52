// Reading a decimal text as an 80-bit extended number: plain decimal notation with an
// optional exponent and the settings' decimal separator. Never fails: a text that is not a
// number, or whose value overflows the extended range, yields the caller's default.
#pragma once

#include <string_view>

#include "conversion/numbers/extended.h"
#include "conversion/numbers/format_settings.h"

namespace pelmora {

// Example: ParseNumber(u" 12.5 ", 0, {u'.'}) == 12.5L; ParseNumber(u"12,5", 50, {u'.'}) == 50.
// The text ends at its end or at its first U+0000. The caller's x87 status flags are left
// exactly as they were.
Extended ParseNumber(std::u16string_view text, Extended default_value,
                     const TFormatSettings& settings);

// The shape of a text that passed the syntax: its digits lie in [integer_begin,
// integer_end) and [fraction_begin, fraction_end), pointing into the text; it stands for
// ±digits × 10^(exponent − fraction digits).
struct ScannedNumber {
  bool negative = false;
  const char16_t* integer_begin = nullptr;
  const char16_t* integer_end = nullptr;
  const char16_t* fraction_begin = nullptr;
  const char16_t* fraction_end = nullptr;
  int exponent = 0;
};

// ParseNumber in its two steps, for a caller that also wants the digits: false when `text`
// is not a number; then the value of a scanned number, or `default_value` on overflow.
bool ScanNumber(std::u16string_view text, char16_t decimal_separator, ScannedNumber& number);
Extended NumberValue(const ScannedNumber& number, Extended default_value);

// NumberValue, but the x87 status flags are left as its arithmetic set them (inexact,
// underflow): for the vertex phase, which finds its faults by explicit checks and never reads
// them. Saving and restoring the status word costs more than reading a coordinate.
Extended NumberValueSettingFlags(const ScannedNumber& number, Extended default_value);

// The double nearest to a scanned number's value, computed with one double operation, for a
// number whose digits (at most 19 in all) make at most 2^53, scaled by at most
// 10^22 either way: then digits and power are both exact doubles. False for every other number.
// The value NumberValue reads, which rounds once to extended, then stored as a double, is that
// double or one next to it, never further: a value strictly between two doubles is known to
// lie between them without being read.
bool NearestDoubleOfShortNumber(const ScannedNumber& number, double& nearest);

// ScanNumber(text, u'.', number) and NearestDoubleOfShortNumber(number, nearest) in one pass, for
// the plainest texts a cloud holds: a sign at most, digits and a full stop, with a digit or the
// stop, and nothing else (no blank, no exponent). False, leaving `number` and `nearest` unknown,
// for every other text, for which the caller takes the two steps; else true, with `has_nearest`
// what NearestDoubleOfShortNumber returns.
bool ScanPlainNumber(std::u16string_view text, ScannedNumber& number, double& nearest,
                     bool& has_nearest);

}  // namespace pelmora
