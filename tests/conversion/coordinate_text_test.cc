// A binary coordinate's DXF text made from its digits must be the text the run writes for the
// line field that is its shortest text: that text itself, or flipped, FormatFlippedField of it.
#include "conversion/numbers/coordinate_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "conversion/numbers/flipped_field.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora {
namespace {

#ifdef PELMORA_LONG_SWEEPS
constexpr int kRandomValues = 100'000'000;
#else
constexpr int kRandomValues = 1'000'000;
#endif

// What the run writes for the field that is the library's text of `value`.
template <class T>
std::string RunsText(T value, bool flip) {
  char text[64];
  char* const end = std::to_chars(text, text + sizeof text, value).ptr;
  if (!flip) return std::string(text, end);
  const std::u16string field(text, end);
  char16_t flipped[kMaxFormattedLength];
  const std::size_t length = FormatFlippedField(FieldReading(field), flipped);
  return std::string(flipped, flipped + length);
}

template <class T>
std::string Ours(T value, bool flip) {
  char text[kMaxCoordinateText];
  return std::string(text, WriteCoordinateText(value, flip, text));
}

// Counts the values whose texts differ, reporting the first few.
class Comparison {
 public:
  template <class T>
  void Check(T value) {
    for (const bool flip : {false, true}) {
      const std::string ours = Ours(value, flip);
      const std::string runs = RunsText(value, flip);
      if (ours != runs && ++differences_ <= 10) {
        ADD_FAILURE() << RunsText(value, false) << (flip ? " flipped: " : ": ") << ours
                      << " against " << runs;
      }
    }
  }
  int differences() const { return differences_; }

 private:
  int differences_ = 0;
};

TEST(CoordinateTextTest, EdgeValuesOfEveryType) {
  Comparison comparison;
  // Zeros, the ends of the range, integers written with their exact digits (which may not be
  // the shortest digits padded), texts whose digits or powers pass what the digits alone give.
  const double doubles[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            1e22,
                            9007199254740993.0,
                            123456789012345.0,
                            1234567890123456.0,
                            0.1,
                            1e-5,
                            1e-7,
                            1.5e-8,
                            123456.7890123,
                            1e15,
                            1e16,
                            1e27,
                            1e28,
                            1.25e44,
                            1.25e45,
                            -3.0000000000000004};
  for (const double value : doubles) comparison.Check(value);
  const float floats[] = {0.0f,      -0.0f,     std::numeric_limits<float>::denorm_min(),
                          3.4e38f,   -1e-38f,   123456792.0f,
                          16777216.0f, 16777218.0f, 1.2345e9f,
                          1750.0f,   -1750.17f, 0.00015f,
                          1e-4f,     1e-7f,     1e10f,
                          99999.99f, 1e-8f,     4294967296.0f};
  for (const float value : floats) comparison.Check(value);
  const std::int64_t integers[] = {0,          -1,          10,        -120,      255,
                                   65535,      -32768,      100000000, -2147483648LL,
                                   4294967295, 1000000000LL};
  for (const std::int64_t value : integers) comparison.Check(value);
  EXPECT_EQ(comparison.differences(), 0);
}

// Random bit patterns give every exponent; values of a few decimal digits, as scanners write
// them, give the short texts and the integers.
TEST(CoordinateTextTest, RandomValuesOfEveryType) {
  std::mt19937_64 random(20261215);
  Comparison comparison;
  for (int i = 0; i < kRandomValues; ++i) {
    const std::uint64_t bits = random();
    const float single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (std::isfinite(single)) comparison.Check(single);
    const double wide = std::bit_cast<double>(bits);
    if (std::isfinite(wide)) comparison.Check(wide);
    const auto digits = static_cast<std::int64_t>(bits >> 40) - (std::int64_t{1} << 23);
    const int exponent = static_cast<int>((bits >> 32) % 16) - 10;
    comparison.Check(static_cast<float>(static_cast<double>(digits) * std::pow(10.0, exponent)));
    comparison.Check(static_cast<double>(digits) * std::pow(10.0, exponent));
    if (i % 16 == 0) comparison.Check(static_cast<std::int64_t>(static_cast<std::int32_t>(bits)));
  }
  EXPECT_EQ(comparison.differences(), 0);
}

// A scaled decimal (a LAS coordinate's units) gives its exact decimal with all its decimals, the
// parts ScanNumber finds in that text, and flipped, FormatFlippedField of it: random units of
// every size, from 0 to 18 decimals, and the edges.
TEST(CoordinateTextTest, ScaledDecimalsGiveTheTextsOfTheirDecimals) {
  const struct {
    std::int64_t units;
    int decimals;
    const char* text;
  } rows[] = {
      {-50, 3, "-0.050"},
      {0, 3, "0.000"},
      {0, 0, "0"},
      {12, 0, "12"},
      {500123456, 3, "500123.456"},
      {-123456789, 4, "-12345.6789"},
      {1, 18, "0.000000000000000001"},
      {std::numeric_limits<std::int64_t>::min(), 18, "-9.223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), 0, "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::max(), 2, "92233720368547758.07"},
  };
  auto check = [](std::int64_t units, int decimals, std::string* text_out) {
    const ScaledDecimal value = {units, decimals};
    char text[kMaxCoordinateText];
    ShortestTextParts parts;
    const std::size_t length = WriteFieldText(value, text, parts);
    *text_out = std::string(text, length);
    // The parts are those reading finds.
    char16_t wide[kMaxCoordinateText];
    const ScannedField field = WidenField(text, length, parts, wide);
    const std::u16string read(text, text + length);
    ScannedNumber scanned;
    ASSERT_TRUE(ScanNumber(read, u'.', scanned)) << *text_out;
    EXPECT_EQ(field.number.negative, scanned.negative) << *text_out;
    EXPECT_EQ(field.number.integer_begin - wide, scanned.integer_begin - read.data()) << *text_out;
    EXPECT_EQ(field.number.integer_end - wide, scanned.integer_end - read.data()) << *text_out;
    EXPECT_EQ(field.number.fraction_begin - wide, scanned.fraction_begin - read.data())
        << *text_out;
    EXPECT_EQ(field.number.fraction_end - wide, scanned.fraction_end - read.data()) << *text_out;
    EXPECT_EQ(field.number.exponent, scanned.exponent) << *text_out;
    // The POINT texts, flipped and not.
    EXPECT_EQ(std::string(text, WriteCoordinateText(value, false, text)), *text_out);
    char16_t flipped[kMaxFormattedLength];
    const std::size_t flipped_length = FormatFlippedField(FieldReading(read), flipped);
    EXPECT_EQ(std::string(text, WriteCoordinateText(value, true, text)),
              std::string(flipped, flipped + flipped_length))
        << *text_out;
  };
  for (const auto& row : rows) {
    std::string text;
    check(row.units, row.decimals, &text);
    EXPECT_EQ(text, row.text);
  }
  std::mt19937_64 random(20261216);
  for (int i = 0; i < kRandomValues / 10 && !HasFailure(); ++i) {
    const std::uint64_t bits = random();
    const int decimals = static_cast<int>(bits % 19);
    const int width = static_cast<int>((bits >> 8) % 64);
    const auto units = static_cast<std::int64_t>(random() >> width) * ((bits >> 16) % 2 ? -1 : 1);
    std::string text;
    check(units, decimals, &text);
  }
}

#ifdef PELMORA_LONG_SWEEPS
TEST(CoordinateTextTest, EveryFiniteFloat) {
  Comparison comparison;
  std::uint32_t bits = 0;
  do {
    const float value = std::bit_cast<float>(bits);
    if (std::isfinite(value)) comparison.Check(value);
  } while (++bits != 0);
  EXPECT_EQ(comparison.differences(), 0);
}
#endif

}  // namespace
}  // namespace pelmora
