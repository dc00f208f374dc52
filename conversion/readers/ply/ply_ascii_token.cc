/*
 * Decides whether a word is a value of a given PLY type, and reads it if that type is an integer
 * one. ClassifyPlyToken tests float words itself and leaves integer words to PlyIntegerToken, so
 * classifying and reading an integer follow the same rule.
 */
#include "conversion/readers/ply/ply_ascii_token.h"

#include <charconv>
#include <cstdint>

#include "conversion/input/decimal_overflow.h"
#include "conversion/numbers/number_word.h"

namespace pelmora {
namespace {

// One comparison covers both ends: '/' wraps round to 255 and ':' gives 10.
bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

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
  // An empty range, low above high, so PlyIntegerToken refuses every word for a float type.
  return {0, -1};
}

}  // namespace

std::optional<std::int64_t> PlyIntegerToken(std::string_view token, PlyScalar type) {
  // from_chars takes a minus but no plus; a lone sign or a sign before a sign is no number.
  const bool plus = !token.empty() && token[0] == '+';
  if (plus) token.remove_prefix(1);
  const bool minus = !plus && !token.empty() && token[0] == '-';
  // Checks the length before indexing: "-" stops here, as does "+-5", whose plus is gone and whose
  // minus is no digit.
  if (token.size() <= (minus ? 1u : 0u) || !IsDigit(token[minus ? 1 : 0])) return std::nullopt;
  std::int64_t value = 0;
  const char* end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value);
  const Range range = IntegerRange(type);
  // `stop` short of `end` refuses "12a"; "300" parses whole but lies outside kUint8's range.
  if (error != std::errc() || stop != end || value < range.low || value > range.high) {
    return std::nullopt;
  }
  return value;
}

PlyTokenKind ClassifyPlyToken(std::string_view token, PlyScalar type) {
  if (type == PlyScalar::kFloat32 || type == PlyScalar::kFloat64) {
    DecimalWord word;
    if (ScanDecimalWord(token, word)) {
      // The limit is the type's own: "1e39" is not finite as kFloat32, yet finite as kFloat64.
      const bool overflows =
          type == PlyScalar::kFloat64 ? OverflowsDouble(word) : OverflowsFloat(word);
      return overflows ? PlyTokenKind::kNotFinite : PlyTokenKind::kFinite;
    }
    return IsNotFiniteWord(token) ? PlyTokenKind::kNotFinite : PlyTokenKind::kNotANumber;
  }
  return PlyIntegerToken(token, type) ? PlyTokenKind::kFinite : PlyTokenKind::kNotANumber;
}

}  // namespace pelmora
