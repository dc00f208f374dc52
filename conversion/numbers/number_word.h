// The words a text file spells a number with, as the readers of text formats accept them: a
// decimal number (as strtod reads one, without hexadecimal), and the words of values that are
// numbers but not finite ones.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelmora {

// The parts of a decimal word: its digits before and after the point, and its exponent, held
// at most some way beyond any exponent that can matter (a line holds far fewer digits).
struct DecimalWord {
  std::string_view integer;
  std::string_view fraction;
  std::int64_t exponent = 0;
};

// Whether `word` is [+-] (digits [. digits] | . digits) [(e|E) [+-] digits], the whole of it;
// sets its parts when it is. Example: "-1.5e-3" and "5." are; "1,5", "0x10" and "e5" are not.
bool ScanDecimalWord(std::string_view word, DecimalWord& parts);

inline bool IsDecimalWord(std::string_view word) {
  DecimalWord parts;
  return ScanDecimalWord(word, parts);
}

// nan, inf or infinity, in any case, with an optional sign.
bool IsNotFiniteWord(std::string_view word);

}  // namespace pelmora
