#include "conversion/numbers/flipped_field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "conversion/numbers/format_number.h"
#include "conversion/numbers/parse_number.h"
#include "number_test_support.h"

namespace pelmora {
namespace {

using testing::ToNarrow;
using testing::ToU16;

// The general path: read, negate at full precision, write.
std::string GeneralFlip(const std::u16string& text) {
  char16_t out[kMaxFormattedLength];
  const Extended value = ParseNumber(text, 0, kFileFormatSettings);
  return ToNarrow(std::u16string(out, FormatNumberInto(-value, u'.', out)));
}

std::string Flip(const std::u16string& text) {
  char16_t out[kMaxFormattedLength];
  return ToNarrow(std::u16string(out, FormatFlippedField(FieldReading(text), out)));
}

bool TakesTheDigits(const std::u16string& text) {
  ScannedNumber number;
  DecimalForm form;
  return ScanNumber(text, u'.', number) && NegatedDecimalForm(number, form);
}

// Compares every text with the general path; stops at the first mismatch.
void ExpectSameAsGeneral(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    const std::u16string wide = ToU16(text);
    const std::string expected = GeneralFlip(wide);
    ASSERT_EQ(Flip(wide), expected) << "text \"" << text << "\"";
  }
}

TEST(FlippedFieldTest, WritesThePlainDigitsNegated) {
  struct Case {
    const char* text;
    const char* flipped;
    bool digits;  // whether the digits alone give the text
  };
  const Case cases[] = {
      {"1.500", "-1.5", true},
      {"-22.497068", "22.497068", true},
      {"+0.00012", "-0.00012", true},
      {"  7e3 ", "-7000", true},
      {"000123.4500e-2", "-1.2345", true},
      {"123456789012345", "-123456789012345", true},
      {"1234567890123456", "-1.23456789012346E15", false},  // 16 digits
      {"0.00001", "-1E-5", true},                           // written with an exponent
      {".5e-30", "-5E-31", false},                          // power beyond 10^27
      {"1e40", "-1E40", false},
      {"0", "0", false},
      {"-0.000", "0", false},
      {"abc", "0", false},  // not a number: the negated default, -0, is written 0
      {"1e400", "-1E400", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::u16string text = ToU16(c.text);
    EXPECT_EQ(Flip(text), c.flipped);
    EXPECT_EQ(GeneralFlip(text), c.flipped);
    EXPECT_EQ(TakesTheDigits(text), c.digits);
  }
}

// The digits' edges: one digit 1 (a power of ten may round below itself), all nines (the
// 18-digit value may round up to the next power), at every length, sign and reachable power.
TEST(FlippedFieldTest, PowersOfTenAndAllNinesAtEveryPowerMatchTheGeneralPath) {
  std::vector<std::string> texts;
  for (int length = 1; length <= 16; ++length) {
    for (const std::string& digits :
         {"1" + std::string(length - 1, '0'), std::string(length, '9'),
          "5" + std::string(length - 1, '0'), std::string(length - 1, '9') + "5",
          "1" + std::string(length > 1 ? length - 2 : 0, '0') + (length > 1 ? "1" : "")}) {
      for (int power = -40; power <= 40; ++power) {
        for (const char* sign : {"", "-", "+"}) {
          texts.push_back(std::string(sign) + digits + "e" + std::to_string(power));
          // The same value with a separator inside the digits.
          texts.push_back(std::string(sign) + digits.substr(0, 1) + "." + digits.substr(1) + "e" +
                          std::to_string(power + length - 1));
        }
      }
    }
  }
  ExpectSameAsGeneral(texts);
}

// Random texts of every shape the syntax admits near the fast path's limits: leading and
// trailing zeros, 1 to 18 digits, the separator anywhere or absent, exponents of both signs.
TEST(FlippedFieldTest, RandomTextsMatchTheGeneralPath) {
  std::mt19937_64 random(20240607);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
#ifdef PELMORA_LONG_SWEEPS
  constexpr int kTexts = 20'000'000;
#else
  constexpr int kTexts = 300'000;
#endif
  std::vector<std::string> texts;
  texts.reserve(kTexts);
  int digit_path = 0;
  for (int i = 0; i < kTexts; ++i) {
    std::string digits(below(4) == 0 ? below(3) : 0, '0');
    const int significant = 1 + below(18);
    for (int d = 0; d < significant; ++d) digits += static_cast<char>('0' + below(10));
    if (below(3) == 0) digits.append(below(4), '0');
    std::string text = below(8) == 0 ? " " : "";
    text += below(3) == 0 ? "-" : below(8) == 0 ? "+" : "";
    const int point = below(static_cast<int>(digits.size()) + 2);
    if (point <= static_cast<int>(digits.size())) {
      text += digits.substr(0, point) + "." + digits.substr(point);
    } else {
      text += digits;
    }
    if (below(3) == 0) {
      text += below(2) == 0 ? "e" : "E";
      const int exponent = below(81) - 40;
      text += exponent < 0 ? "-" : below(4) == 0 ? "+" : "";
      if (below(6) == 0) text += "0";
      text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    digit_path += TakesTheDigits(ToU16(text));
    texts.push_back(std::move(text));
  }
  ExpectSameAsGeneral(texts);
  EXPECT_GT(digit_path, kTexts / 3);  // the digits path itself was well exercised
}

}  // namespace
}  // namespace pelmora
