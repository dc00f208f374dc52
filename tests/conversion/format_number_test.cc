#include "conversion/numbers/format_number.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "number_test_support.h"

namespace pelmora {
namespace {

using testing::ExpectCallerFlagsKept;
using testing::FromBits;
using testing::Hex;
using testing::ReferenceStrtold;
using testing::ToNarrow;
using testing::ToU16;

constexpr TFormatSettings kStop{u'.'};
constexpr TFormatSettings kComma{u','};

struct Row {
  Extended value;
  std::u16string text;
  TFormatSettings settings = kStop;
};

void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(ToNarrow(FormatNumber(row.value, row.settings)), ToNarrow(row.text))
        << Hex(row.value);
  }
}

TEST(FormatNumberTest, SpecialEncodings) {
  ExpectRows({
      {0.0L, u"0"},
      {-0.0L, u"0"},
      {0x1p-16400L, u"0"},  // subnormal
      {-0x1p-16400L, u"0"},
      {0x1p-16445L, u"0"},  // the smallest subnormal
      {HUGE_VALL, u"INF"},
      {-HUGE_VALL, u"-INF"},
      {FromBits(0x7FFF, 0xC000000000000000), u"NAN"},
      {FromBits(0xFFFF, 0xC000000000000000), u"NAN"},
      {FromBits(0x7FFF, 0x8000000000000001), u"NAN"},  // signalling
      // Encodings that no arithmetic produces: the x87 rejects them as invalid operands.
      {FromBits(0x3FFF, 0x4000000000000000), u"NAN"},  // unnormal
      {FromBits(0x7FFF, 0x0000000000000000), u"NAN"},  // pseudo-infinity
  });
}

TEST(FormatNumberTest, FixedAndScientificNotation) {
  ExpectRows({
      {50, u"50"},
      {-50, u"-50"},
      {0.5, u"0.5"},
      {0.5, u"0,5", kComma},
      {1.5, u"1.5"},
      {-0.125, u"-0.125"},
      {-0.125, u"-0,125", kComma},
      {0.1, u"0.1"},  // the double nearest 0.1, widened
      {3 * static_cast<Extended>(0.1), u"0.3"},
      {123.456, u"123.456"},
      {-1234.5678, u"-1234.5678"},
      {-0.001, u"-0.001"},
      {0.0001, u"0.0001"},
      {0.00012345, u"0.00012345"},
      {0.000999999999999999, u"0.000999999999999999"},
      {0.00001, u"1E-5"},
      {-0.000015, u"-1.5E-5"},
      {-0.000015, u"-1,5E-5", kComma},
      {0.00009999999999999995L, u"0.0001"},  // the 15 digits carry into fixed notation
      {1e14L, u"100000000000000"},
      {999999999999999.0L, u"999999999999999"},
      {999999999999999.5L, u"1E15"},
      {123456789012345.0L, u"123456789012345"},
      {1e15L, u"1E15"},
      {1e16L, u"1E16"},
      {1234567890123456.0L, u"1.23456789012346E15"},
      {123456789012345678.0L, u"1.23456789012346E17"},
      {123456789012345678.0L, u"1,23456789012346E17", kComma},
      {999999999999999500.0L, u"1E18"},
      {-999999999999999499.0L, u"-9.99999999999999E17"},
      {9.99999999999999999L, u"10"},
      {2.0 / 3.0, u"0.666666666666667"},
      {1e-300, u"1E-300"},
      {1e300, u"1E300"},
      {9.99e-206, u"9.99E-206"},
      {DBL_MAX, u"1.79769313486232E308"},
      {0x1p-1074L, u"4.94065645841247E-324"},
      {LDBL_MAX, u"1.18973149535723E4932"},
      {-LDBL_MAX, u"-1.18973149535723E4932"},
      {0x1p-16382L, u"3.36210314311209E-4932"},  // the smallest normal
      {-1.234567890123456e-1234L, u"-1.23456789012346E-1234"},  // the longest text
  });
}

TEST(FormatNumberTest, OnlyTheSixteenthOfTheEighteenDigitsDecides) {
  ExpectRows({
      // Exactly 0.11340954007706049999626…: its 18 digits are 113409540077060500.
      {0.1134095400770605, u"0.113409540077061"},
      // Digits 16 to 18 of 499: down, however close the rest is to half.
      {0.123456789012345499L, u"0.123456789012345"},
  });
}

TEST(FormatNumberTest, FormatNumberIntoWritesTheSameTextWithoutTerminator) {
  for (const Extended value : {-1.234567890123456e-1234L, 0.5L, -HUGE_VALL, 0.0L}) {
    char16_t buffer[kMaxFormattedLength + 1];
    buffer[kMaxFormattedLength] = u'#';
    const std::size_t length = FormatNumberInto(value, u',', buffer);
    EXPECT_LE(length, kMaxFormattedLength);
    EXPECT_EQ(buffer[kMaxFormattedLength], u'#');
    EXPECT_EQ(std::u16string(buffer, length), FormatNumber(value, kComma));
  }
}

TEST(FormatNumberTest, LeavesTheCallersStatusFlagsAsTheyWere) {
  const Extended values[] = {0.1L, 1e-4000L, 1e4000L, 0x1p-16400L, 2.0L / 3, 9.99e-206};
  for (const Extended value : values) {
    ExpectCallerFlagsKept({0, FE_INEXACT, FE_OVERFLOW | FE_INVALID},
                          [&] { FormatNumber(value, kStop); }, Hex(value));
  }
}

// ---- Randomized comparison with correctly rounded decimal digits ---------------------------

#ifdef PELMORA_LONG_SWEEPS
constexpr int kSweep = 2'000'000;
#else
constexpr int kSweep = 20'000;
#endif

// Decimal digits of |value| as printf rounds them, correctly: `count` digits and the
// exponent E with |value| close to 0.digits × 10^E.
struct Digits {
  std::string digits;
  int exponent;
};

Digits RoundedDigits(Extended value, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", count - 1, std::fabs(value));
  Digits result;
  result.digits = text[0];
  result.digits += std::string(text + 2, count - 1);
  result.exponent = std::atoi(text + count + 2) + 1;
  return result;
}

// The general format's layout of a 15-digit (or shorter) digit string, written independently.
std::string Layout(bool negative, std::string digits, int exponent) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());
  std::string text = negative ? "-" : "";
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) return text + "0." + std::string(-exponent, '0') + digits;
    if (count <= exponent) return text + digits + std::string(exponent - count, '0');
    return text + digits.substr(0, exponent) + "." + digits.substr(exponent);
  }
  text += digits.substr(0, 1);
  if (count > 1) text += "." + digits.substr(1);
  return text + "E" + std::to_string(exponent - 1);
}

// The text from 18 leading digits by the one-decision rule on the sixteenth.
std::string TextFromEighteenDigits(bool negative, const std::string& digits18, int exponent) {
  std::string digits = digits18.substr(0, 15);
  if (digits18[15] >= '5') {
    int i = 14;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i < 0) {
      digits = "1";
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  return Layout(negative, digits, exponent);
}

// The 18 digits one unit up or down, as a scaling a few parts in 2^64 off could give.
Digits Neighbour(const Digits& digits18, int step) {
  std::uint64_t d = std::stoull(digits18.digits) + step;
  Digits result{std::to_string(d), digits18.exponent};
  if (result.digits.size() == 19) {
    result.digits.pop_back();
    ++result.exponent;
  } else if (result.digits.size() == 17) {
    result.digits += '9';
    --result.exponent;
  }
  return result;
}

// Checks one value: the text must follow from the exactly rounded 18 digits. Where the
// scaled value lay within a quarter unit of a tie in its eighteenth digit, the scaling's
// own roundings may have tipped it to the neighbouring 18 digits, and that text is taken
// too. Separately, the text may differ from the correctly rounded 15 digits only where the
// sixteenth of the 18 digits is the 5 that rounding 4999… produced.
void CheckAgainstReference(Extended value) {
  const bool negative = std::signbit(value);
  const std::string result = ToNarrow(FormatNumber(value, kStop));
  const Digits digits18 = RoundedDigits(value, 18);
  const Digits digits15 = RoundedDigits(value, 15);
  const Digits digits30 = RoundedDigits(value, 30);
  const std::string expected =
      TextFromEighteenDigits(negative, digits18.digits, digits18.exponent);
  const std::string correctly_rounded = Layout(negative, digits15.digits, digits15.exponent);

  if (expected != correctly_rounded) {
    // The only ways the 18-digit rounding changes the outcome: 499x (x >= 5) rounded up to 500,
    // and an exact tie, which the sixteenth digit rounds away from zero and printf to even.
    ASSERT_EQ(digits18.digits.substr(15), "500") << Hex(value);
    const std::string exact_tail = digits30.digits.substr(15);
    ASSERT_TRUE(exact_tail.starts_with("499") ||
                exact_tail == "5" + std::string(exact_tail.size() - 1, '0'))
        << Hex(value) << " " << digits30.digits;
  }
  if (result == expected) return;

  const int tail = std::stoi(digits30.digits.substr(18, 4));  // digits 19 to 22
  const bool near_tie = tail >= 2500 && tail < 7500;
  const std::string tipped = [&] {
    const Digits other = Neighbour(digits18, tail < 5000 ? 1 : -1);
    return TextFromEighteenDigits(negative, other.digits, other.exponent);
  }();
  ASSERT_TRUE(near_tie && result == tipped)
      << Hex(value) << ": got " << result << ", expected " << expected << " (exact digits "
      << digits30.digits << "E" << digits30.exponent << ")";
}

TEST(FormatNumberTest, FollowsTheEighteenDigitRoundingAcrossTheWholeRange) {
  std::mt19937_64 random(4932);
  for (int i = 0; i < kSweep; ++i) {
    // Every binary exponent of the normal range, with random significands...
    const int exponent_field = 1 + static_cast<int>(random() % 32766);
    const auto sign = static_cast<std::uint16_t>(random() % 2 ? 0x8000 : 0);
    const Extended wide = FromBits(sign | exponent_field, random() | (1ull << 63));
    CheckAgainstReference(wide);
    // ...doubles of everyday magnitudes, as the callers pass them...
    const double everyday =
        std::ldexp(static_cast<double>(random() >> 11), -53 + static_cast<int>(random() % 80) - 30);
    CheckAgainstReference(everyday);
    // ...and values whose digits 16 on read 4999…, where the 18-digit rounding decides.
    char text[64];
    std::snprintf(text, sizeof text, "0.%015llu4999%05llue%d",
                  static_cast<unsigned long long>(random() % 1000000000000000),
                  static_cast<unsigned long long>(random() % 100000),
                  static_cast<int>(random() % 600) - 300);
    CheckAgainstReference(ReferenceStrtold(text));
    if (HasFatalFailure()) return;
  }
}

TEST(FormatNumberTest, TakesTheTrueDecimalExponentFarBelowOne) {
  // Powers of ten below 1e-200 and values a little below them, where the estimate of the
  // decimal exponent may be one too high. 0.75e-17 below a power of ten (some hundred units
  // in the last place) the scaled value lies between 10^17 - 1 and 10^17 - 0.5: only the
  // exact comparison decides the exponent there.
#ifdef PELMORA_LONG_SWEEPS
  constexpr int kStep = 1;
#else
  constexpr int kStep = 7;
#endif
  for (int power = -4931; power <= -200; power += kStep) {
    const Extended nearest = ReferenceStrtold(("1e" + std::to_string(power)).c_str());
    const testing::ExtendedBits bits = testing::BitsOf(nearest);
    const auto band = -static_cast<std::int64_t>(0.75e-17L * bits.significand);
    for (const std::int64_t ulps : {band, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}}) {
      CheckAgainstReference(FromBits(bits.sign_exponent, bits.significand + ulps));
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace pelmora
