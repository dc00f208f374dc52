// Writing a flipped coordinate: a field read as a number, negated at full extended precision
// and written in the general format. A plain field of up to 15 significant digits is written
// straight from its own digits, which gives the same text without any arithmetic.
#pragma once

#include <cstddef>
#include <string_view>

#include "conversion/numbers/extended.h"
#include "conversion/numbers/format_number.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora {

// A vertex field read with the full stop: for a number, the digits its value comes from, and
// the value (0 when the text is not a number), read only when first asked for, since most
// vertices need no value at all. The x87 status flags may be left set.
class FieldReading {
 public:
  explicit FieldReading(std::u16string_view text) {
    if (ScanPlainNumber(text, scanned, nearest, has_nearest)) {
      is_number = true;
      plain_text = text;
    } else {
      is_number = ScanNumber(text, u'.', scanned);
      has_nearest = is_number && NearestDoubleOfShortNumber(scanned, nearest);
    }
  }

  Extended Value() const {
    if (!has_value_) {
      value_ = is_number ? NumberValueSettingFlags(scanned, 0) : 0;
      has_value_ = true;
    }
    return value_;
  }

  ScannedNumber scanned;
  bool is_number;
  // For a number, whether `nearest` holds NearestDoubleOfShortNumber's double.
  bool has_nearest = false;
  double nearest = 0;
  // The text, when it has ScanPlainNumber's shape; else empty.
  std::u16string_view plain_text;

 private:
  mutable bool has_value_ = false;
  mutable Extended value_ = 0;
};

// The decimal form of -value straight from the digits, when the text has at most 15
// significant digits and both reading and writing scale by a single exact power of ten.
// False for every other text (zero included), which then needs FormatNumberInto.
bool NegatedDecimalForm(const ScannedNumber& number, DecimalForm& form);

// FormatNumberInto(-reading.value, '.', out): the text of a flipped coordinate.
std::size_t FormatFlippedField(const FieldReading& reading, char16_t* out);

// A field already known to be a number, with its scan: ScanNumber(text, u'.', number) is true
// and sets exactly `number`.
struct ScannedField {
  std::u16string_view text;
  ScannedNumber number;
};

// FormatFlippedField(FieldReading(field.text), out), reading the value only when the digits do
// not give the text by themselves.
std::size_t FormatFlippedText(const ScannedField& field, char16_t* out);

}  // namespace pelmora
