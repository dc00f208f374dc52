// Schubfach: the value c * 2^q and the two halfway points to its neighbours are scaled by
// 10^-k (k chosen so that the rounding interval spans between 1 and 10 units), with four times
// the precision and rounded to odd, so that whether a candidate lies inside the interval can be
// decided exactly. The candidates are the two numbers of one digit less around the value, then
// the two integers around it; among two inside, the nearer wins, ties to even.
#include "conversion/numbers/shortest_float.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "conversion/numbers/shortest_float_table.h"

namespace pelmora {
namespace {

__extension__ typedef unsigned __int128 U128;

// digits * 10^exponent.
struct Decimal {
  std::uint64_t digits;
  int exponent;
};

// floor(log10(2^q)), floor(log10(3/4 * 2^q)) and floor(log2(10^e)) for |q|, |e| below 1100, by
// fixed-point products checked over that whole range.
int FloorLog10Pow2(int q) { return static_cast<int>((q * 661971961083LL) >> 41); }
int FloorLog10ThreeQuartersPow2(int q) {
  return static_cast<int>((q * 661971961083LL - 274743187321LL) >> 41);
}
int FloorLog2Pow10(int e) { return static_cast<int>((e * 913124641741LL) >> 38); }

std::uint64_t HighHalf(std::uint64_t a, std::uint64_t b) {
  return static_cast<std::uint64_t>((static_cast<U128>(a) * b) >> 64);
}

const std::uint64_t* PowerOfTen(int e) { return kShortestPowersOfTen[e - kShortestTableSmallest]; }

// floor(g * cp / 2^95), its last bit set when anything below was dropped: g is 10^-k to 63 bits.
std::uint64_t RoundToOdd(std::uint64_t g, std::uint64_t cp) {
  const std::uint64_t x1 = HighHalf(g, cp);
  return (x1 >> 31) | (((x1 & 0xFFFFFFFFu) + 0xFFFFFFFFu) >> 32);
}

// floor(g * cp / 2^127) rounded to odd likewise, for g = g1 * 2^63 + g0 to 126 bits.
std::uint64_t RoundToOdd(std::uint64_t g1, std::uint64_t g0, std::uint64_t cp) {
  const std::uint64_t x1 = HighHalf(g0, cp);
  const U128 y = static_cast<U128>(g1) * cp;
  const std::uint64_t z = (static_cast<std::uint64_t>(y) >> 1) + x1;
  const std::uint64_t high = static_cast<std::uint64_t>(y >> 64) + (z >> 63);
  constexpr std::uint64_t kLow63 = (std::uint64_t{1} << 63) - 1;
  return high | (((z & kLow63) + kLow63) >> 63);
}

// The choice among candidates, given the value `vb` and the interval ends `vbl`, `vbr`, all four
// times the scaled size and rounded to odd; `out` is 1 when the ends are excluded. Every test is
// made and the answer selected without branches: which candidate wins is as good as random.
Decimal Choose(std::uint64_t vb, std::uint64_t vbl, std::uint64_t vbr, std::uint64_t out, int k) {
  const std::uint64_t s = vb >> 2;
  const std::uint64_t sp10 = s / 10 * 10;
  // One digit less: the multiple of ten inside, when just one is (never for s below 10).
  const std::uint64_t two_digits = s >= 10;
  const std::uint64_t upin = two_digits & (vbl + out <= sp10 << 2);
  const std::uint64_t wpin = two_digits & (((sp10 + 10) << 2) + out <= vbr);
  const std::uint64_t shorter = sp10 + 10 * wpin;
  // Else s or t = s + 1: the one inside, or the nearer when both are, ties to even.
  const std::uint64_t uin = vbl + out <= s << 2;
  const std::uint64_t win = ((s + 1) << 2) + out <= vbr;
  const auto cmp = static_cast<std::int64_t>(vb - ((2 * s + 1) << 1));
  const std::uint64_t nearer_is_t = (cmp > 0) | ((cmp == 0) & s);
  const std::uint64_t one_inside = uin ^ win;
  const std::uint64_t nearest = s + ((one_inside & win) | (~one_inside & nearer_is_t & 1));
  const std::uint64_t take_shorter = 0 - (upin ^ wpin);
  return {(shorter & take_shorter) | (nearest & ~take_shorter), k};
}

// The shortest decimal in the rounding interval of c * 2^q, a float (c < 2^24).
Decimal ShortestOfFloat(int q, std::uint64_t c) {
  constexpr std::uint64_t kSmallestNormalC = std::uint64_t{1} << 23;
  constexpr int kSmallestQ = -149;
  const std::uint64_t out = c & 1;
  const std::uint64_t cb = c << 2;
  const std::uint64_t cbr = cb + 2;
  std::uint64_t cbl;
  int k;
  if (c != kSmallestNormalC || q == kSmallestQ) {
    cbl = cb - 2;
    k = FloorLog10Pow2(q);
  } else {
    cbl = cb - 1;  // the neighbour below is half as far
    k = FloorLog10ThreeQuartersPow2(q);
  }
  const int h = q + FloorLog2Pow10(-k) + 33;
  const std::uint64_t g = PowerOfTen(-k)[0] + 1;
  return Choose(RoundToOdd(g, cb << h), RoundToOdd(g, cbl << h), RoundToOdd(g, cbr << h), out, k);
}

// The shortest decimal in the rounding interval of c * 2^q, a double (c < 2^53).
Decimal ShortestOfDouble(int q, std::uint64_t c) {
  constexpr std::uint64_t kSmallestNormalC = std::uint64_t{1} << 52;
  constexpr int kSmallestQ = -1074;
  const std::uint64_t out = c & 1;
  const std::uint64_t cb = c << 2;
  const std::uint64_t cbr = cb + 2;
  std::uint64_t cbl;
  int k;
  if (c != kSmallestNormalC || q == kSmallestQ) {
    cbl = cb - 2;
    k = FloorLog10Pow2(q);
  } else {
    cbl = cb - 1;
    k = FloorLog10ThreeQuartersPow2(q);
  }
  const int h = q + FloorLog2Pow10(-k) + 2;
  const std::uint64_t* g = PowerOfTen(-k);
  return Choose(RoundToOdd(g[0], g[1], cb << h), RoundToOdd(g[0], g[1], cbl << h),
                RoundToOdd(g[0], g[1], cbr << h), out, k);
}

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DigitCount(std::uint64_t value) {
  int count = 1;
  while (value >= 10000) {
    value /= 10000;
    count += 4;
  }
  if (value >= 10) ++count;
  if (value >= 100) ++count;
  if (value >= 1000) ++count;
  return count;
}

// Writes the last `count` decimal digits of `value` at `out`, with leading zeros if it has fewer.
void WriteDigits(char* out, std::uint64_t value, int count) {
  char* p = out + count;
  while (p - out >= 2) {
    const std::uint64_t pair = value % 100;
    value /= 100;
    p -= 2;
    std::memcpy(p, kTwoDigits + 2 * pair, 2);
  }
  if (p != out) *out = static_cast<char>('0' + value % 10);
}

// The exact decimal digits of an integer below 2^128.
char* WriteInteger(char* out, U128 value) {
  constexpr std::uint64_t kTenTo19 = 10000000000000000000u;
  if (value >> 64 == 0) {
    const auto small = static_cast<std::uint64_t>(value);
    const int count = DigitCount(small);
    WriteDigits(out, small, count);
    return out + count;
  }
  out = WriteInteger(out, value / kTenTo19);
  WriteDigits(out, static_cast<std::uint64_t>(value % kTenTo19), 19);
  return out + 19;
}

// The parts of a text without a point written from `begin` to `end`.
void WholeNumberParts(int begin, int end, ShortestTextParts& parts) {
  parts.integer_begin = begin;
  parts.integer_end = parts.fraction_begin = parts.fraction_end = end;
  parts.exponent = 0;
}

// The parts of a text with a point: `whole` digits from `begin`, the point, then the rest up to
// `end`.
void PointParts(int begin, int whole, int end, ShortestTextParts& parts) {
  parts.integer_begin = begin;
  parts.integer_end = begin + whole;
  parts.fraction_begin = begin + whole + 1;
  parts.fraction_end = end;
  parts.exponent = 0;
}

// The parts of "d", or "d.ddd" up to `end`, followed by an exponent.
void ScientificParts(int begin, int n, int end, int exponent, ShortestTextParts& parts) {
  if (n > 1) {
    PointParts(begin, 1, end, parts);
  } else {
    WholeNumberParts(begin, begin + 1, parts);
  }
  parts.exponent = exponent;
}

// Writes digits * 10^exponent (trailing zeros removed) as std::to_chars does: fixed or
// scientific, whichever is shorter, fixed on a tie. A fixed number without a fraction is an
// integer here and is written with its exact digits, `integer`, not with the shortest digits
// padded with zeros. `begin` is the offset of `out` in the text, for `parts`.
template <class Float>
char* WriteDecimal(char* out, int begin, Decimal decimal, Float magnitude,
                   ShortestTextParts& parts) {
  while (decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    ++decimal.exponent;
  }
  const int n = DigitCount(decimal.digits);
  const int e = decimal.exponent;
  const int scientific_exponent = n - 1 + e;
  const int exponent_length = std::abs(scientific_exponent) >= 100 ? 3 : 2;
  const int scientific_length = n + (n > 1 ? 1 : 0) + 2 + exponent_length;
  const int fixed_length = e >= 0 ? n + e : n + e > 0 ? n + 1 : 2 - e;
  if (fixed_length <= scientific_length) {
    if (e >= 0) {
      char* const end = WriteInteger(out, static_cast<U128>(magnitude));
      WholeNumberParts(begin, begin + static_cast<int>(end - out), parts);
      return end;
    }
    if (n + e > 0) {
      // ddd.ddd
      WriteDigits(out + 1, decimal.digits, n);
      std::memmove(out, out + 1, static_cast<std::size_t>(n + e));
      out[n + e] = '.';
      PointParts(begin, n + e, begin + n + 1, parts);
      return out + n + 1;
    }
    // 0.000ddd
    out[0] = '0';
    out[1] = '.';
    std::memset(out + 2, '0', static_cast<std::size_t>(-e - n));
    WriteDigits(out + 2 - e - n, decimal.digits, n);
    PointParts(begin, 1, begin + 2 - e, parts);
    return out + 2 - e;
  }
  // d.ddde+XX
  ScientificParts(begin, n, begin + n + (n > 1 ? 1 : 0), scientific_exponent, parts);
  WriteDigits(out + 1, decimal.digits, n);
  out[0] = out[1];
  if (n > 1) {
    out[1] = '.';
    out += n + 1;
  } else {
    out += 1;
  }
  *out++ = 'e';
  *out++ = scientific_exponent < 0 ? '-' : '+';
  int magnitude_of_exponent = std::abs(scientific_exponent);
  if (magnitude_of_exponent >= 100) {
    *out++ = static_cast<char>('0' + magnitude_of_exponent / 100);
    magnitude_of_exponent %= 100;
  }
  std::memcpy(out, kTwoDigits + 2 * magnitude_of_exponent, 2);
  return out + 2;
}

// `decimal` without the trailing zeros of its digits, which are below 2^32 and not 0. Without a
// branch: n is divisible by 10^k exactly when n times the inverse of 5^k modulo 2^32, rotated
// right by k bits, is at most (2^32 - 1) / 10^k, and that rotation is then n / 10^k. Checked for
// every n below 2^32; removes eight, four, two and one zeros in turn, so up to fifteen.
Decimal WithoutTrailingZerosOfFloat(Decimal decimal) {
  auto n = static_cast<std::uint32_t>(decimal.digits);
  auto step = [&](std::uint32_t inverse, int k, std::uint32_t most) {
    const std::uint32_t r = std::rotr(n * inverse, k);
    const bool divisible = r <= most;
    n = divisible ? r : n;
    decimal.exponent += divisible ? k : 0;
  };
  step(585698849u, 8, 42u);
  step(989560465u, 4, 429496u);
  step(3264175145u, 2, 42949672u);
  step(3435973837u, 1, 429496729u);
  decimal.digits = n;
  return decimal;
}

// The eight digits of `value` (below 10^8), leading zeros included, as characters in a word
// whose lowest byte is the first digit: lanes of the word are divided in parallel.
std::uint64_t EightDigits(std::uint32_t value) {
  const std::uint64_t quads = value / 10000 | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((quads * 10486) >> 20) & 0x0000007F0000007F;  // x / 100
  const std::uint64_t pairs = hundreds | ((quads - 100 * hundreds) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;  // x / 10
  const std::uint64_t digits = tens | ((pairs - 10 * tens) << 8);
  return digits + 0x3030303030303030;
}

// The number of decimal digits of `value` (1 to 9), without a loop.
int DigitCountOfNine(std::uint32_t value) {
  static constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,     10000,
                                              100000, 1000000, 10000000, 100000000};
  const int guess = (std::bit_width(value) * 1233) >> 12;  // floor(log10(2) * bits)
  return guess + 1 - (value < kPowers[guess] ? 1 : 0);
}

// WriteDecimal for a float's decimal (at most nine digits, exponents of two digits). The text is
// put together in a 16-byte register and stored once: no loops, and no reading back of bytes
// just written, whose stores the processor could not forward. Uses 16 characters at `out`.
char* WriteFloatDecimal(char* out, int begin, Decimal decimal, float magnitude,
                        ShortestTextParts& parts) {
  static_assert(std::endian::native == std::endian::little);
  decimal = WithoutTrailingZerosOfFloat(decimal);
  const auto digits = static_cast<std::uint32_t>(decimal.digits);
  const int n = DigitCountOfNine(digits);
  const int e = decimal.exponent;
  const int scientific_exponent = n - 1 + e;
  const int scientific_length = n + (n > 1 ? 1 : 0) + 4;
  const int fixed_length = e >= 0 ? n + e : n + e > 0 ? n + 1 : 2 - e;
  if (fixed_length <= scientific_length && e >= 0) {
    return WriteDecimal(out, begin, decimal, magnitude, parts);
  }
  // The n digits in the lowest n bytes.
  const U128 all_nine = ('0' + digits / 100000000) | U128{EightDigits(digits % 100000000)} << 8;
  const U128 text = all_nine >> (8 * (9 - n));
  U128 line;
  int length;
  if (fixed_length <= scientific_length) {
    const int whole = n + e;
    if (whole > 0) {
      // ddd.ddd
      const U128 whole_mask = (U128{1} << (8 * whole)) - 1;
      line = (text & whole_mask) | U128{'.'} << (8 * whole) | (text & ~whole_mask) << 8;
      length = n + 1;
      PointParts(begin, whole, begin + length, parts);
    } else {
      // 0.000ddd: at most three zeros
      const int zeros = -whole;
      const std::uint64_t zero_bytes = 0x303030 & ((std::uint64_t{1} << (8 * zeros)) - 1);
      line = U128{'0' | '.' << 8} | U128{zero_bytes} << 16 | text << (8 * (2 + zeros));
      length = 2 - e;
      PointParts(begin, 1, begin + length, parts);
    }
  } else {
    // d.ddde+XX
    char exponent_text[4] = {'e', scientific_exponent < 0 ? '-' : '+'};
    std::memcpy(exponent_text + 2, kTwoDigits + 2 * std::abs(scientific_exponent), 2);
    std::uint32_t exponent_bytes;
    std::memcpy(&exponent_bytes, exponent_text, 4);
    ScientificParts(begin, n, begin + n + (n > 1 ? 1 : 0), scientific_exponent, parts);
    if (n > 1) {
      line = (text & 0xFF) | U128{'.'} << 8 | (text >> 8) << 16 |
             U128{exponent_bytes} << (8 * (n + 1));
      length = n + 5;
    } else {
      line = text | U128{exponent_bytes} << 8;
      length = 5;
    }
  }
  std::memcpy(out, &line, sizeof line);
  return out + length;
}

char* WriteSpecial(char* out, bool negative, bool nan) {
  if (negative) *out++ = '-';
  std::memcpy(out, nan ? "nan" : "inf", 3);
  return out + 3;
}

// Whether std::to_chars writes digits × 10^e (n digits, no trailing zeros, e >= 0) as an
// integer: fixed notation when it is no longer than scientific.
bool WrittenAsInteger(int n, int e) {
  const int scientific_exponent = n - 1 + e;
  const int exponent_length = std::abs(scientific_exponent) >= 100 ? 3 : 2;
  return e >= 0 && n + e <= n + (n > 1 ? 1 : 0) + 2 + exponent_length;
}

template <class Float>
ShortestDecimal MakeShortestDecimal(bool negative, Decimal decimal, Float magnitude) {
  ShortestDecimal result;
  result.negative = negative;
  result.digits = decimal.digits;
  result.count = DigitCount(decimal.digits);
  result.exponent = decimal.exponent;
  result.written_as_integer = WrittenAsInteger(result.count, result.exponent);
  if (result.written_as_integer) {
    // Such an integer has at most 22 digits, below 2^128.
    U128 scaled = result.digits;
    for (int i = 0; i < result.exponent; ++i) scaled *= 10;
    result.exact_digits_differ = scaled != static_cast<U128>(magnitude);
  }
  return result;
}

}  // namespace

char* WriteShortest(char* out, float value, ShortestTextParts& parts) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF) return WriteSpecial(out, negative, fraction != 0);
  *out = '-';
  const int begin = negative ? 1 : 0;
  out += begin;
  if (biased == 0 && fraction == 0) {
    *out = '0';
    WholeNumberParts(begin, begin + 1, parts);
    return out + 1;
  }
  const Decimal decimal =
      biased == 0 ? ShortestOfFloat(-149, fraction)
                  : ShortestOfFloat(static_cast<int>(biased) - 150, fraction | (1u << 23));
  return WriteFloatDecimal(out, begin, decimal, std::fabs(value), parts);
}

char* WriteShortest(char* out, double value, ShortestTextParts& parts) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<std::uint32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) return WriteSpecial(out, negative, fraction != 0);
  const int begin = negative ? 1 : 0;
  if (negative) *out++ = '-';
  if (biased == 0 && fraction == 0) {
    *out = '0';
    WholeNumberParts(begin, begin + 1, parts);
    return out + 1;
  }
  const Decimal decimal = biased == 0 ? ShortestOfDouble(-1074, fraction)
                                      : ShortestOfDouble(static_cast<int>(biased) - 1075,
                                                         fraction | (std::uint64_t{1} << 52));
  return WriteDecimal(out, begin, decimal, std::fabs(value), parts);
}

ShortestDecimal ShortestDecimalOf(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const Decimal decimal =
      biased == 0 ? ShortestOfFloat(-149, fraction)
                  : ShortestOfFloat(static_cast<int>(biased) - 150, fraction | (1u << 23));
  return MakeShortestDecimal((bits >> 31) != 0, WithoutTrailingZerosOfFloat(decimal),
                             std::fabs(value));
}

ShortestDecimal ShortestDecimalOf(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<std::uint32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  Decimal decimal = biased == 0 ? ShortestOfDouble(-1074, fraction)
                                : ShortestOfDouble(static_cast<int>(biased) - 1075,
                                                   fraction | (std::uint64_t{1} << 52));
  while (decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    ++decimal.exponent;
  }
  return MakeShortestDecimal((bits >> 63) != 0, decimal, std::fabs(value));
}

}  // namespace pelmora
