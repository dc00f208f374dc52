// The words of an ASCII PLY body: numbers of their property's type, or not.
#include "conversion/readers/ply/ply_ascii_token.h"

#include <gtest/gtest.h>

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
      {"1e5", kYes},       {"1.5E-07", kYes},    {"-0", kYes},        {"1e400", kYes},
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
