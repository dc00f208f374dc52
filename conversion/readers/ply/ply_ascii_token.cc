#include "conversion/readers/ply/ply_ascii_token.h"

#include <charconv>
#include <cstdint>

#include "conversion/numbers/number_word.h"

namespace pelmora {
namespace {

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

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

// Whether strtod (for a double) or strtof (for a float) reads the word as an infinity.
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

struct Range {
  std::int64_t low;
  std::int64_t high;
};

Range IntegerRange(PlyScalar type) {
  switch (type) {
    case PlyScalar::kInt8:
      return {-128, 127};
    case PlyScalar::kUint8:
      return {0, 255};
    case PlyScalar::kInt16:
      return {-32768, 32767};
    case PlyScalar::kUint16:
      return {0, 65535};
    case PlyScalar::kInt32:
      return {-2147483648LL, 2147483647LL};
    case PlyScalar::kUint32:
      return {0, 4294967295LL};
    case PlyScalar::kFloat32:
    case PlyScalar::kFloat64:
      break;
  }
  return {0, -1};
}

}  // namespace

std::optional<std::int64_t> PlyIntegerToken(std::string_view token, PlyScalar type) {
  // from_chars takes a minus but no plus; a lone sign or a sign before a sign is no number.
  const bool plus = !token.empty() && token[0] == '+';
  if (plus) token.remove_prefix(1);
  const bool minus = !plus && !token.empty() && token[0] == '-';
  if (token.size() <= (minus ? 1u : 0u) || !IsDigit(token[minus ? 1 : 0])) return std::nullopt;
  std::int64_t value = 0;
  const char* end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value);
  const Range range = IntegerRange(type);
  if (error != std::errc() || stop != end || value < range.low || value > range.high) {
    return std::nullopt;
  }
  return value;
}

PlyTokenKind ClassifyPlyToken(std::string_view token, PlyScalar type) {
  if (type == PlyScalar::kFloat32 || type == PlyScalar::kFloat64) {
    DecimalWord word;
    if (ScanDecimalWord(token, word)) {
      const OverflowLimit& limit = type == PlyScalar::kFloat64 ? kDoubleLimit : kFloatLimit;
      return Overflows(word, limit) ? PlyTokenKind::kNotFinite : PlyTokenKind::kFinite;
    }
    return IsNotFiniteWord(token) ? PlyTokenKind::kNotFinite : PlyTokenKind::kNotANumber;
  }
  return PlyIntegerToken(token, type) ? PlyTokenKind::kFinite : PlyTokenKind::kNotANumber;
}

}  // namespace pelmora
