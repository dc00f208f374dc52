#include "conversion/input/decimal_overflow.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmora {
namespace {

// The least magnitude that a C reader rounds to infinity for a type: halfway between its
// largest finite value and the next power of two (a tie goes to the even side, the infinity),
// as its significant digits and the power of ten of the first of them.
struct OverflowLimit {
  std::string_view digits;
  std::int64_t power;
};

// 2^1024 - 2^970 and 2^128 - 2^103, all their digits.
constexpr OverflowLimit kDoubleLimit = {
    "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017"
    "977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273"
    "854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704"
    "342711559699508093042880177904174497792",
    308};
constexpr OverflowLimit kFloatLimit = {"340282356779733661637539395458142568448", 38};

bool Overflows(const DecimalWord& word, const OverflowLimit& limit) {
  // The digits as one run, without the point, from the first that is not 0.
  const std::size_t count = word.integer.size() + word.fraction.size();
  const auto digit = [&word](std::size_t k) {
    return k < word.integer.size() ? word.integer[k] : word.fraction[k - word.integer.size()];
  };
  std::size_t first = 0;
  while (first < count && digit(first) == '0') ++first;
  if (first == count) return false;  // zero
  const std::int64_t power = static_cast<std::int64_t>(word.integer.size()) -
                             static_cast<std::int64_t>(first) - 1 + word.exponent;
  if (power != limit.power) return power > limit.power;
  for (std::size_t k = 0; k < limit.digits.size(); ++k) {
    // The limit's last digit is not 0: a word whose digits end first is below it.
    if (first + k == count) return false;
    if (digit(first + k) != limit.digits[k]) return digit(first + k) > limit.digits[k];
  }
  return true;  // the limit itself, or above it
}

}  // namespace

bool OverflowsDouble(const DecimalWord& word) { return Overflows(word, kDoubleLimit); }

bool OverflowsFloat(const DecimalWord& word) { return Overflows(word, kFloatLimit); }

}  // namespace pelmora
