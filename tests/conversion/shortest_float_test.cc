/*
 * Holds the writer of shortest float texts to std::to_chars, for float and double. Tables of
 * expected texts pin chosen edge cases; sweeps over powers and random values then go through
 * Comparison, which also scans each finite text again to see that the reported part offsets agree.
 * Comparison only counts and reports, so a test creates one, feeds it values and finally requires
 * a count of zero.
 */
#include "conversion/numbers/shortest_float.h"

#include "conversion/numbers/parse_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace pelmora {
namespace {

template <class Float>
std::string Shortest(Float value) {
  char text[kShortestTextMax];
  // The result of WriteShortest bounds the string, so the buffer needs no terminating zero.
  return std::string(text, WriteShortest(text, value));
}

template <class Float>
std::string Library(Float value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Whether `parts` are where reading the text finds them.
bool PartsAreThoseRead(const std::string& text, const ShortestTextParts& parts) {
  // ScanNumber leaves pointers into this string, so it must outlive them; subtracting its start
  // turns them into offsets comparable with those in parts.
  const std::u16string wide(text.begin(), text.end());
  ScannedNumber number;
  if (!ScanNumber(wide, u'.', number)) return false;
  auto at = [&](const char16_t* p) { return static_cast<int>(p - wide.data()); };
  return number.negative == (text[0] == '-') && at(number.integer_begin) == parts.integer_begin &&
         at(number.integer_end) == parts.integer_end &&
         at(number.fraction_begin) == parts.fraction_begin &&
         at(number.fraction_end) == parts.fraction_end && number.exponent == parts.exponent;
}

// Counts the values whose texts differ from the library's, or whose parts are not where reading
// finds them, reporting the first few.
class Comparison {
 public:
  template <class Float>
  void Check(Float value) {
    char text[kShortestTextMax];
    ShortestTextParts parts;
    const std::string ours(text, WriteShortest(text, value, parts));
    const std::string theirs = Library(value);
    // Infinities and NaNs have no digits to locate, so for them only the text is compared.
    if (ours == theirs && (!std::isfinite(value) || PartsAreThoseRead(ours, parts))) return;
    // The count goes on past the tenth report, which keeps a broken sweep readable. A report
    // showing two equal texts means that the parts differed, not the text.
    if (++differences_ <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << BitsOf(value) << ": " << ours << " against "
                    << theirs;
    }
  }
  std::uint64_t differences() const { return differences_; }

 private:
  static std::uint64_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
  static std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
  std::uint64_t differences_ = 0;
};

TEST(ShortestFloatTest, EdgeCasesOfFloat) {
  struct Case {
    float value;
    const char* text;
  };
  // The shorter notation is expected, and fixed on a tie: 1e-4 takes five characters against six
  // for 0.0001, so it is scientific, while 0.001 and 1e-03 both take five, so it is fixed.
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {-2 * std::numeric_limits<float>::denorm_min(), "-3e-45"},
      {0x1.fffffcp-127f, "1.1754942e-38"},  // the largest subnormal
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {-std::numeric_limits<float>::max(), "-3.4028235e+38"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {1e-5f, "1e-05"},
      {1e-4f, "1e-04"},
      {1e-3f, "0.001"},
      {1.5e-4f, "0.00015"},  // fixed and scientific both seven characters: fixed
      {100.0f, "100"},
      {10000.0f, "10000"},
      {100000.0f, "1e+05"},
      {1e7f, "1e+07"},
      {1.5e7f, "1.5e+07"},
      {1e8f, "1e+08"},
      {1e10f, "1e+10"},
      {1e20f, "1e+20"},
      {1e-38f, "1e-38"},
      {3e10f, "3e+10"},
      {16777216.0f, "16777216"},  // 2^24
      {16777218.0f, "16777218"},  // 2^24 + 2
      {33554436.0f, "33554436"},
      {123456792.0f, "123456792"},  // shortest digits 12345679e1: fixed, written exactly
      {1.2345e9f, "1234499968"},    // ten characters either way: fixed, written exactly
      {999999936.0f, "999999936"},
      {4294967296.0f, "4294967296"},
      {-0.3f, "-0.3"},
      {3.14159274f, "3.1415927"},
      {0.33333334f, "0.33333334"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  Comparison comparison;
  for (const Case& c : cases) {
    EXPECT_EQ(Shortest(c.value), c.text) << Library(c.value);
    comparison.Check(c.value);
  }
  // Every power of ten a float comes nearest to, and its neighbours.
  for (int power = -45; power <= 38; ++power) {
    // From -45 to 38 each power gives a finite, nonzero float: 1e-45 rounds to the smallest
    // subnormal, and 1e39 would overflow. Parsing straight to float avoids rounding twice through
    // double.
    const float value = std::strtof(("1e" + std::to_string(power)).c_str(), nullptr);
    comparison.Check(value);
    comparison.Check(std::nextafter(value, 0.0f));
    comparison.Check(std::nextafter(value, std::numeric_limits<float>::infinity()));
  }
  // Integers around 2^24, where the spacing of floats passes 1, and around each power of two.
  for (std::int64_t i = (1 << 24) - 100; i <= (1 << 24) + 100; ++i) {
    // Above 2^24 only even integers are floats, so odd ones round in the cast: 16777217 becomes
    // 16777216 and is simply checked again.
    comparison.Check(static_cast<float>(i));
  }
  for (int exponent = -149; exponent <= 127; ++exponent) {
    // The exponents run from the smallest subnormal, 2^-149, to the largest power a float holds.
    // At a normal power above the smallest, the gap below is half the gap above, so the range of
    // decimals that read back as it is lopsided.
    const float power = std::ldexp(1.0f, exponent);
    comparison.Check(power);
    comparison.Check(std::nextafter(power, 0.0f));
  }
  EXPECT_EQ(comparison.differences(), 0u);
}

TEST(ShortestFloatTest, EdgeCasesOfDouble) {
  struct Case {
    double value;
    const char* text;
  };
  // Fixed notation gives the exact value, not the shortest digits padded with zeros:
  // 123456789012345683968 has 21 characters against 22 for 1.2345678901234568e+20. The literal
  // 9007199254740993 is 2^53 + 1, which no double holds, so it is already 9007199254740992 before
  // writing.
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {0.1, "0.1"},
      {1e-5, "1e-05"},
      {1e23, "1e+23"},
      {1e22, "1e+22"},
      {123456789012345664.0, "123456789012345664"},  // fixed, written exactly
      {9007199254740993.0, "9007199254740992"},
      {123456789012345680000.0, "123456789012345683968"},  // above 2^64 and fixed
      {1.2345e21, "1.2345e+21"},
      {1e100, "1e+100"},
      {1.5e-100, "1.5e-100"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  Comparison comparison;
  for (const Case& c : cases) {
    EXPECT_EQ(Shortest(c.value), c.text) << Library(c.value);
    comparison.Check(c.value);
  }
  for (int power = -324; power <= 308; ++power) {
    // 1e-324 is under half the smallest subnormal and reads as zero; its upper neighbour still
    // brings in that subnormal.
    const double value = std::strtod(("1e" + std::to_string(power)).c_str(), nullptr);
    comparison.Check(value);
    comparison.Check(std::nextafter(value, 0.0));
    comparison.Check(std::nextafter(value, std::numeric_limits<double>::infinity()));
  }
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    const double power = std::ldexp(1.0, exponent);
    comparison.Check(power);
    comparison.Check(std::nextafter(power, 0.0));
  }
  EXPECT_EQ(comparison.differences(), 0u);
}

#ifdef PELMORA_LONG_SWEEPS
constexpr std::uint64_t kRandomFloats = 50'000'000;
constexpr std::uint64_t kRandomDoubles = 200'000'000;
#else
constexpr std::uint64_t kRandomFloats = 3'000'000;
constexpr std::uint64_t kRandomDoubles = 10'000'000;
#endif

// Random bit patterns cover every exponent alike; values of a few decimal digits, as scanners
// write them, cover the short texts and the fixed notation.
TEST(ShortestFloatTest, RandomFloatsMatchTheLibrary) {
  // The fixed seed gives the same values on each run, so a reported difference can be reproduced.
  std::mt19937_64 random(20261215);
  Comparison comparison;
  for (std::uint64_t i = 0; i < kRandomFloats; ++i) {
    const std::uint64_t bits = random();
    comparison.Check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    // The low 32 bits made the pattern above; the top 24 give digits from -2^23 to 2^23 - 1, and
    // four bits between them an exponent from -10 to 5. Digits -1234 with exponent -2 make about
    // -12.34.
    const auto digits = static_cast<std::int64_t>(bits >> 40) - (std::int64_t{1} << 23);
    const int exponent = static_cast<int>((bits >> 32) % 16) - 10;
    comparison.Check(static_cast<float>(static_cast<double>(digits) * std::pow(10.0, exponent)));
  }
  EXPECT_EQ(comparison.differences(), 0u);
}

TEST(ShortestFloatTest, RandomDoublesMatchTheLibrary) {
  std::mt19937_64 random(20261216);
  Comparison comparison;
  for (std::uint64_t i = 0; i < kRandomDoubles; ++i) {
    const std::uint64_t bits = random();
    comparison.Check(std::bit_cast<double>(bits));
    if (i % 8 == 0) {
      // For one pattern in eight, the top 44 bits give digits from -2^43 to 2^43 - 1, and the
      // remainder by 40 an exponent from -25 to 14.
      const auto digits = static_cast<std::int64_t>(bits >> 20) - (std::int64_t{1} << 43);
      const int exponent = static_cast<int>(bits % 40) - 25;
      comparison.Check(static_cast<double>(digits) * std::pow(10.0, exponent));
    }
  }
  EXPECT_EQ(comparison.differences(), 0u);
}

#ifdef PELMORA_LONG_SWEEPS
// Every one of the 2^32 floats, NaNs and infinities included.
TEST(ShortestFloatTest, EveryFloatMatchesTheLibrary) {
  Comparison comparison;
  std::uint32_t bits = 0;
  // The increment wraps from 0xFFFFFFFF to 0, which ends the loop after the last pattern. The test
  // must come after the body, since bits also starts at 0.
  do {
    comparison.Check(std::bit_cast<float>(bits));
  } while (++bits != 0);
  EXPECT_EQ(comparison.differences(), 0u);
}
#endif

}  // namespace
}  // namespace pelmora
