#include "conversion/numbers/parse_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "conversion/numbers/fp_flags.h"
#include "number_test_support.h"

namespace pelmora {
namespace {

using testing::BitsOf;
using testing::ExpectCallerFlagsKept;
using testing::FromBits;
using testing::Hex;
using testing::ReferenceStrtold;
using testing::ToNarrow;
using testing::ToU16;

constexpr TFormatSettings kStop{u'.'};
constexpr TFormatSettings kComma{u','};
// A default that no text of the tables denotes, so that returning it is unmistakable.
const Extended kDefault = FromBits(0x3FFD, 0xA5A5A5A5A5A5A5A5);
const Extended kPositiveZero = 0.0L;
const Extended kNegativeZero = -0.0L;

struct Row {
  std::u16string text;
  Extended expected;
  TFormatSettings settings = kStop;
};

void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const Extended result = ParseNumber(row.text, kDefault, row.settings);
    EXPECT_EQ(BitsOf(result), BitsOf(row.expected))
        << "text \"" << ToNarrow(row.text) << "\" with separator '"
        << static_cast<char>(row.settings.DecimalSeparator) << "': got " << Hex(result)
        << ", expected " << Hex(row.expected);
  }
}

TEST(ParseNumberTest, Syntax) {
  ExpectRows({
      {u"", kDefault},
      {u"   ", kDefault},
      {u" 12  ", 12},
      {u"\t12", kDefault},
      {u"\u00A012", kDefault},  // no-break space is no blank
      {u"12\t", kDefault},
      {u"+5", 5},
      {u"-5", -5},
      {u"+-5", kDefault},
      {u"- 5", kDefault},
      {u"--5", kDefault},
      {u"12.", 12},
      {u".5", 0.5},
      {u".", kPositiveZero},
      {u"-.", kNegativeZero},
      {u"-0", kNegativeZero},
      {u"+", kDefault},
      {u"-", kDefault},
      {u"0", kPositiveZero},
      {u"0.0", kPositiveZero},
      {u"000.000", kPositiveZero},
      {u"1e5", 100000},
      {u"1E5", 100000},
      {u"1e+5", 100000},
      {u"1E+05", 100000},
      {u"1.e5", 100000},
      {u"1e-2", 0xA3D70A3D70A3D70Ap-70L},  // nearest 0.01
      {u"1e", 1},
      {u"1e+", 1},
      {u"1e-", 1},
      {u"1e+-5", kDefault},
      {u"1ee5", kDefault},
      {u"e5", kDefault},
      {u".e5", kPositiveZero},
      {u"1 e5", kDefault},
      {u"1e 5", kDefault},
      {u"1e5 ", 100000},
      {u"1,000", kDefault},
      {u"12,5", kDefault},
      {u"12,5", 12.5, kComma},
      {u"12.5", kDefault, kComma},
      {u",5", 0.5, kComma},
      {u"1.2.3", kDefault},
      {u"12abc", kDefault},
      {u"0x10", kDefault},
      {u"inf", kDefault},
      {u"INF", kDefault},
      {u"nan", kDefault},
      {u"Infinity", kDefault},
      {u"\uFF11\uFF12", kDefault},  // full-width digits
      {u"\u0661", kDefault},        // Arabic-Indic one
      {std::u16string(u"12\0abc", 6), 12},  // U+0000 ends the text
      {std::u16string(u"\0" u"12", 3), kDefault},
      {std::u16string(u"1e\0" u"5", 4), 1},
  });
}

TEST(ParseNumberTest, ExponentDigitsStopAtFiveHundred) {
  ExpectRows({
      {u"1e400", 0xDA763FC8CB9FF9E5p+1265L},   // 10^16 × nearest 10^384
      {u"1e4932", 0xD72CB2A95C7EF6CDp+16320L},  // 10^4 × nearest 10^320 × nearest 10^4608
      {u"1e4933", kDefault},
      {u"12e4931", kDefault},
      {u"1e500", 0xF9B2FF649B8695D7p+1597L},  // 10^20 × nearest 10^480
      {u"1e0500", 0xF9B2FF649B8695D7p+1597L},
      {u"1e0000500", 0xF9B2FF649B8695D7p+1597L},  // leading zeros never stop the exponent
      {u"1e4999", kDefault},                      // taken whole, then it overflows
      {u"1e5000", kDefault},                      // the last 0 is left untaken
      {u"1e50000", kDefault},
      {u"0e4999", kPositiveZero},
      {u"0e5000", kDefault},
      {u"1e-4999", kPositiveZero},  // underflow is no failure
      {u"-1e-4999", kNegativeZero},
      {u"1e-5000", kDefault},
      {u"1e-4940", 0x663278E62p-16445L},  // a subnormal, rounded once at the last division
      {u"1e-4951", kPositiveZero},        // below half the smallest subnormal
  });
}

// Joins texts by appending (GCC 12 warns falsely about `literal + string` at -O3).
std::u16string Join(std::initializer_list<std::u16string_view> parts) {
  std::u16string joined;
  for (const std::u16string_view part : parts) joined.append(part);
  return joined;
}

TEST(ParseNumberTest, DigitsAreAccumulatedWithARoundingAtEveryStep) {
  const std::u16string five_thousand_ones(5000, u'1');
  const std::u16string six_thousand_zeros(6000, u'0');
  const std::u16string many_zeros_then_one = Join({u"0.", six_thousand_zeros, u"1"});
  ExpectRows({
      {u"0.1", 0xCCCCCCCCCCCCCCCDp-67L},
      {u"1234567890123456789", 1234567890123456789.0L},  // nineteen digits: exact
      {u"00000000001234567890123456789", 1234567890123456789.0L},
      {u"18446744073709551615", 0xFFFFFFFFFFFFFFFFp0L},  // 2^64 - 1 still fits
      {u"18446744073709551617", 0x1p64L},  // 2^64 + 1: a tie, to the even significand
      // The rounded accumulation differs from the nearest value (…C5B0p+9) here.
      {u"8220033224538323640562", 0xDECDF03D0EB9C5B1p+9L},
      {u"822003322453832364056.2e1", 0xDECDF03D0EB9C5B1p+9L},
      {Join({u"0.", five_thousand_ones}), kDefault},  // overflows though the number is below 1
      {Join({five_thousand_ones, u"e-4999"}), kDefault},
      // 1 / 10^5120 or more is +0 however the digits went; zeros accumulate to +0.
      {many_zeros_then_one, kPositiveZero},
      {Join({u"-", many_zeros_then_one}), kNegativeZero},
      {Join({u"0.", six_thousand_zeros}), kPositiveZero},
  });
}

TEST(ParseNumberTest, ReturnsTheDefaultBitForBit) {
  const Extended defaults[] = {50, kNegativeZero, HUGE_VALL, FromBits(0x7FFF, 0xC000000000001234),
                               FromBits(0xFFFF, 0x8000000000000001) /* signalling */};
  for (const Extended default_value : defaults) {
    EXPECT_EQ(BitsOf(ParseNumber(u"x", default_value, kStop)), BitsOf(default_value));
    EXPECT_EQ(BitsOf(ParseNumber(u"1e4933", default_value, kStop)), BitsOf(default_value));
  }
  EXPECT_EQ(ParseNumber(u".", 50, kStop), 0);  // a lone separator is zero, not the default
}

// The value must not depend on the caller's flags either: restoring them once wiped a result
// the compiler had loaded onto the x87 stack meanwhile, and "0.1" read as a NaN.
TEST(ParseNumberTest, LeavesTheCallersStatusFlagsAsTheyWere) {
  const char16_t* texts[] = {u"0.1", u"1e4933", (u"0." "1111111111111111111111111"), u"1e-4999",
                             u"x", u"12"};
  for (const char16_t* text : texts) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const Extended expected = ParseNumber(text, 0, kStop);
    ExpectCallerFlagsKept({0, FE_INEXACT, FE_OVERFLOW | FE_DIVBYZERO, FE_INVALID | FE_UNDERFLOW},
                          [&] {
                            const Extended result = ParseNumber(text, 0, kStop);
                            EXPECT_EQ(BitsOf(result), BitsOf(expected)) << Hex(result);
                          },
                          ToNarrow(text));
  }
}

// ---- Randomized comparisons --------------------------------------------------------------

#ifdef PELMORA_LONG_SWEEPS
constexpr int kSweep = 20'000'000;
#else
constexpr int kSweep = 100'000;
#endif

// A random text: `digits` digits with up to three leading zeros, the separator somewhere
// (or nowhere), and an exponent chosen so that P lies in [min_power, max_power].
struct RandomText {
  std::string with_stop;  // for strtold
  std::u16string text;    // for ParseNumber
  TFormatSettings settings;
};

RandomText MakeText(std::mt19937_64& random, int digits, int min_power, int max_power) {
  std::string body(random() % 4, '0');
  body += static_cast<char>('1' + random() % 9);
  for (int i = 1; i < digits; ++i) body += static_cast<char>('0' + random() % 10);
  const int size = static_cast<int>(body.size());
  const int separator_at = static_cast<int>(random() % (size + 2)) - 1;  // -1: none
  const int fraction = separator_at < 0 ? 0 : size - separator_at;
  const int power = min_power + static_cast<int>(random() % (max_power - min_power + 1));
  const int exponent = power + fraction;
  std::string text = random() % 8 == 0 ? "-" : "";
  if (separator_at < 0) {
    text += body;
  } else {
    text += body.substr(0, separator_at) + "." + body.substr(separator_at);
  }
  if (exponent != 0 || random() % 4 == 0) {
    text += 'e';
    text += std::to_string(exponent);
  }
  RandomText result{text, ToU16(text), kStop};
  if (random() % 2 == 0) {
    result.settings = kComma;
    for (char16_t& c : result.text) c = c == u'.' ? u',' : c;
  }
  return result;
}

TEST(ParseNumberTest, AgreesWithCorrectlyRoundedStrtoldUpToNineteenDigitsAndPowersUpTo27) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < kSweep; ++i) {
    const RandomText text = MakeText(random, 1 + random() % 19, -27, 27);
    const Extended expected = ReferenceStrtold(text.with_stop.c_str());
    const Extended result = ParseNumber(text.text, kDefault, text.settings);
    ASSERT_EQ(BitsOf(result), BitsOf(expected))
        << "\"" << text.with_stop << "\": got " << Hex(result) << ", strtold " << Hex(expected);
  }
}

// The reading written out plainly, one digit at a time in extended, with powers of ten read
// by strtold: any digit count and any power, to hold the integer fast path to the rule.
Extended PlainReading(const std::string& text) {
  static std::map<int, Extended> powers;
  auto power_of_ten = [](int n) {
    auto found = powers.find(n);
    if (found == powers.end()) {
      found = powers.emplace(n, ReferenceStrtold(("1e" + std::to_string(n)).c_str())).first;
    }
    return found->second;
  };
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  Extended d = 0;
  int fraction = 0;
  bool after_separator = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      after_separator = true;
      continue;
    }
    d = d * 10;
    d = d + (text[i] - '0');
    fraction += after_separator;
  }
  if (std::isinf(d)) return kDefault;
  const int exponent = i < text.size() ? std::stoi(text.substr(i + 1)) : 0;
  const int power = exponent - fraction;
  const int n = std::abs(power);
  if (power < 0 && n >= 5120) {
    d = 0;
  } else if (power != 0) {
    for (const int factor : {n % 32, 32 * ((n / 32) % 16), 512 * (n / 512)}) {
      if (factor == 0) continue;
      d = power > 0 ? d * power_of_ten(factor) : d / power_of_ten(factor);
    }
  }
  if (std::isinf(d)) return kDefault;
  return negative ? -d : d;
}

TEST(ParseNumberTest, AgreesWithThePlainDigitByDigitReadingAtAnyLengthAndPower) {
  std::mt19937_64 random(777);
  for (int i = 0; i < kSweep / 4; ++i) {
    const int digits = 1 + static_cast<int>(random() % 45);
    RandomText text = random() % 2 ? MakeText(random, digits, -4940, 4940)
                                   : MakeText(random, digits, -40, 40);
    const Extended expected = PlainReading(text.with_stop);
    const Extended result = ParseNumber(text.text, kDefault, text.settings);
    ASSERT_EQ(BitsOf(result), BitsOf(expected))
        << "\"" << text.with_stop << "\": got " << Hex(result) << ", plain " << Hex(expected);
  }
}

// The double nearest to a short number is strtod's reading, and the value ParseNumber reads,
// stored as a double, is that double or one next to it; longer numbers and larger powers are
// declined.
TEST(ParseNumberTest, NearestDoubleOfAShortNumberIsWithinOneUnitOfTheStoredReading) {
  struct Case {
    const char* text;
    bool short_number;
  };
  const Case cases[] = {
      {"9007199254740992", true},   {"9007199254740993", false}, {"0.9007199254740992", true},
      {"1e22", true},               {"1e23", false},             {"1e-22", true},
      {"1e-23", false},             {"0000000000000000001", true}, {"00000000000000000001", false},
      {"-0", true},                 {".", true},                 {"-12.50e-3", true},
  };
  for (const Case& c : cases) {
    ScannedNumber number;
    const std::u16string text = ToU16(c.text);
    ASSERT_TRUE(ScanNumber(text, u'.', number)) << c.text;
    double nearest = 1;
    EXPECT_EQ(NearestDoubleOfShortNumber(number, nearest), c.short_number) << c.text;
    if (c.short_number) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(nearest),
                std::bit_cast<std::uint64_t>(std::strtod(c.text, nullptr))) << c.text;
    }
  }
  std::mt19937_64 random(20270104);
  int short_numbers = 0;
  for (int i = 0; i < kSweep; ++i) {
    const RandomText text = MakeText(random, 1 + random() % 17, -24, 24);
    ScannedNumber number;
    ASSERT_TRUE(ScanNumber(text.text, text.settings.DecimalSeparator, number));
    double nearest;
    if (!NearestDoubleOfShortNumber(number, nearest)) continue;
    ++short_numbers;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(nearest),
              std::bit_cast<std::uint64_t>(std::strtod(text.with_stop.c_str(), nullptr)))
        << text.with_stop;
    const double stored = static_cast<double>(NumberValue(number, 0));
    ASSERT_TRUE(stored == nearest || stored == std::nextafter(nearest, HUGE_VAL) ||
                stored == std::nextafter(nearest, -HUGE_VAL))
        << text.with_stop;
  }
  EXPECT_GT(short_numbers, kSweep / 2);
}

}  // namespace
}  // namespace pelmora
