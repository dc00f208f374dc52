// The words of an ASCII PLY body: numbers of their property's type, or not.
#include "conversion/readers/ply/ply_ascii_token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace pelmora {
namespace {

constexpr PlyTokenKind kNo = PlyTokenKind::kNotANumber;
constexpr PlyTokenKind kYes = PlyTokenKind::kFinite;
constexpr PlyTokenKind kNotFinite = PlyTokenKind::kNotFinite;

TEST(PlyAsciiTokenTest, FloatsAreDecimalNumbersOrNotFiniteWords) {
  const struct {
    const char* token;
    PlyTokenKind kind;
  } rows[] = {
      {"0", kYes},         {"-1.5", kYes},       {"+2.", kYes},       {".5", kYes},
      {"1e5", kYes},       {"1.5E-07", kYes},    {"-0", kYes},        {"1e-400", kYes},
      {"nan", kNotFinite}, {"-NaN", kNotFinite}, {"inf", kNotFinite}, {"+Infinity", kNotFinite},
      {"", kNo},           {".", kNo},           {"-", kNo},          {"1e", kNo},
      {"1e+", kNo},        {"1.2.3", kNo},       {"1,5", kNo},        {"0x1p3", kNo},
      {"nanx", kNo},       {"infinit", kNo},     {"--1", kNo},        {"1 ", kNo},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.token);
    EXPECT_EQ(ClassifyPlyToken(row.token, PlyScalar::kFloat32), row.kind);
    EXPECT_EQ(ClassifyPlyToken(row.token, PlyScalar::kFloat64), row.kind);
  }
}

// A word too large for its type is what strtod (strtof) makes it: an infinity, not a finite
// number. The limit is halfway between the largest finite value and the next power of two;
// the tie itself goes to the infinity.
TEST(PlyAsciiTokenTest, AWordTooLargeForItsTypeIsNotFinite) {
  const std::string double_limit =  // 2^1024 - 2^970, whose digits end in ...4497792
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017"
      "977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273"
      "854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704"
      "342711559699508093042880177904174497792";
  const std::string below_double_limit = double_limit.substr(0, double_limit.size() - 1) + "1";
  const struct {
    std::string token;
    PlyScalar type;
    PlyTokenKind kind;
  } rows[] = {
      // What %g prints for the largest double, and the largest double in full.
      {"1.8e+308", PlyScalar::kFloat64, kNotFinite},
      {"-1.8e+308", PlyScalar::kFloat64, kNotFinite},
      {"1.7976931348623157e+308", PlyScalar::kFloat64, kYes},
      {"1.7976931348623158e308", PlyScalar::kFloat64, kYes},  // rounds down to the largest
      {double_limit, PlyScalar::kFloat64, kNotFinite},
      {below_double_limit, PlyScalar::kFloat64, kYes},
      {"0." + double_limit + "e309", PlyScalar::kFloat64, kNotFinite},
      {"000" + below_double_limit + ".000", PlyScalar::kFloat64, kYes},
      {double_limit + "0e-1", PlyScalar::kFloat64, kNotFinite},
      {"1e309", PlyScalar::kFloat64, kNotFinite},
      {"1e400", PlyScalar::kFloat64, kNotFinite},
      {"1e99999999999999999999999", PlyScalar::kFloat64, kNotFinite},
      {"0.01e311", PlyScalar::kFloat64, kNotFinite},
      {"0.001e311", PlyScalar::kFloat64, kYes},
      {"1e-99999999999999999999999", PlyScalar::kFloat64, kYes},  // an underflow reads as 0
      {"0e99999", PlyScalar::kFloat64, kYes},
      {"0.000e400", PlyScalar::kFloat64, kYes},
      {"1e38", PlyScalar::kFloat64, kYes},
      // The same for a float, whose limit is 2^128 - 2^103.
      {"3.4028235e38", PlyScalar::kFloat32, kYes},  // the largest float as %.8g prints it
      {"3.5e38", PlyScalar::kFloat32, kNotFinite},
      {"-1e39", PlyScalar::kFloat32, kNotFinite},
      {"340282356779733661637539395458142568448", PlyScalar::kFloat32, kNotFinite},
      {"340282356779733661637539395458142568447.999", PlyScalar::kFloat32, kYes},
      {"340282356779733661637539395458142568448.000", PlyScalar::kFloat32, kNotFinite},
      {"34028235677973366163753939545814256844.7e1", PlyScalar::kFloat32, kYes},
      {"34028235677973366163753939545814256844.8e1", PlyScalar::kFloat32, kNotFinite},
      {"1.8e308", PlyScalar::kFloat32, kNotFinite},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.token.substr(0, 60));
    EXPECT_EQ(ClassifyPlyToken(row.token, row.type), row.kind);
  }
}

// Beyond the table: words around each limit (its digits cut short, carried on or changed by
// one, the point anywhere, leading zeros) against the C library's own reading, from a fixed
// seed. The tests run in the "C" locale, whose decimal point is ".".
TEST(PlyAsciiTokenTest, TooLargeAgreesWithTheCLibraryAroundTheLimits) {
  const struct {
    PlyScalar type;
    std::string limit;  // its significant digits
    int power;          // of its first digit
    bool (*reads_infinite)(const char*);
  } types[] = {
      {PlyScalar::kFloat64,
       "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
       "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
       "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
       "365510704342711559699508093042880177904174497792",
       308, [](const char* word) { return std::isinf(std::strtod(word, nullptr)); }},
      {PlyScalar::kFloat32, "340282356779733661637539395458142568448", 38,
       [](const char* word) { return std::isinf(std::strtof(word, nullptr)); }},
  };
  std::mt19937 random(16);
  for (const auto& type : types) {
    for (int i = 0; i < 20000; ++i) {
      const std::size_t length = 1 + random() % (type.limit.size() + 4);
      std::string digits = type.limit.substr(0, length);
      while (digits.size() < length) digits += static_cast<char>('0' + random() % 10);
      if (random() % 2 != 0) {
        char& changed = digits[random() % length];
        changed = static_cast<char>(std::clamp(changed + (random() % 2 != 0 ? 1 : -1), 48, 57));
      }
      const std::size_t point = random() % (length + 1);
      const int exponent =
          type.power + 1 - static_cast<int>(point) + static_cast<int>(random() % 5) - 2;
      const std::string word = (random() % 4 == 0 ? "-00" : "") + digits.substr(0, point) + "." +
                               digits.substr(point) + "e" + std::to_string(exponent);
      SCOPED_TRACE(word);
      EXPECT_EQ(ClassifyPlyToken(word, type.type) == kNotFinite, type.reads_infinite(word.c_str()));
    }
  }
}

TEST(PlyAsciiTokenTest, IntegersAreDecimalDigitsWithinTheirTypesRange) {
  const struct {
    const char* token;
    PlyScalar type;
    bool valid;
  } rows[] = {
      {"-128", PlyScalar::kInt8, true},
      {"-129", PlyScalar::kInt8, false},
      {"127", PlyScalar::kInt8, true},
      {"128", PlyScalar::kInt8, false},
      {"255", PlyScalar::kUint8, true},
      {"256", PlyScalar::kUint8, false},
      {"-1", PlyScalar::kUint8, false},
      {"+7", PlyScalar::kUint8, true},
      {"-0", PlyScalar::kUint16, true},
      {"65535", PlyScalar::kUint16, true},
      {"-32768", PlyScalar::kInt16, true},
      {"32768", PlyScalar::kInt16, false},
      {"-2147483648", PlyScalar::kInt32, true},
      {"2147483648", PlyScalar::kInt32, false},
      {"4294967295", PlyScalar::kUint32, true},
      {"4294967296", PlyScalar::kUint32, false},
      {"99999999999999999999", PlyScalar::kUint32, false},
      {"1.0", PlyScalar::kInt32, false},
      {"1e3", PlyScalar::kInt32, false},
      {"nan", PlyScalar::kInt32, false},
      {"+-1", PlyScalar::kInt32, false},
      {"-", PlyScalar::kInt32, false},
      {"+", PlyScalar::kInt32, false},
      {"", PlyScalar::kInt32, false},
      {"0x10", PlyScalar::kInt32, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.token);
    EXPECT_EQ(ClassifyPlyToken(row.token, row.type), row.valid ? kYes : kNo);
    EXPECT_EQ(PlyIntegerToken(row.token, row.type).has_value(), row.valid);
  }
  EXPECT_EQ(PlyIntegerToken("-17", PlyScalar::kInt16), -17);
  EXPECT_EQ(PlyIntegerToken("+4000000000", PlyScalar::kUint32), 4000000000);
}

}  // namespace
}  // namespace pelmora
