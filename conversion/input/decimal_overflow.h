// Whether a decimal word of a text input is beyond the range of a binary float: what strtod
// (or strtof) rounds to an infinity. The readers leave such a coordinate out as they leave out
// "inf", where the run's reading of the word would end the whole file with an overflow.
#pragma once

#include "conversion/numbers/number_word.h"

namespace pelmora {

// Example: "1.8e+308" and "1e400" overflow a double; "1.7976931348623157e308" does not.
bool OverflowsDouble(const DecimalWord& word);
// Example: "3.5e38" overflows a float; "3.4e38" does not.
bool OverflowsFloat(const DecimalWord& word);

}  // namespace pelmora
