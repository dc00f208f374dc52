/*
 * Checks arithmetic done on the digits of decimal texts: reading, comparing, subtracting, scaling
 * and the owned copy. Tables of chosen rows come first and pin the exact output text, down to
 * trailing zeros and the sign of a zero. A slow second arithmetic on vectors of base-ten digits
 * follows; it is built from the parts of a text rather than by reading the text, so it shares no
 * parsing with the functions under test. The last test runs 20000 random pairs through both and
 * wants the same order and the same characters.
 */
#include "conversion/shaping/decimal_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace pelmora::shaping {
namespace {

// A view of `text`, which must outlive it.
DecimalView Read(std::string_view text) {
  DecimalView view;
  // EXPECT_TRUE and not ASSERT_TRUE, which returns without a value and so cannot stand in a
  // function that returns one. A refused text is reported and the test goes on.
  EXPECT_TRUE(ReadDecimal(text, view)) << text;
  return view;
}

TEST(DecimalTextTest, ReadsTheReadersWordsAndNothingElse) {
  for (const char* text : {"0", "-0", "+5", "5.", ".5", "1.5e3", "1E-3", "-007.250", "1e+0"}) {
    DecimalView view;
    EXPECT_TRUE(ReadDecimal(text, view)) << text;
  }
  // Refused are texts without a digit, a comma for the point, an exponent lacking digits before or
  // after it, words, hexadecimal, and a blank at either end.
  for (const char* text : {"", "-", ".", "1,5", "e5", "1e", "nan", "inf", "0x10", " 1", "1 "}) {
    DecimalView view;
    EXPECT_FALSE(ReadDecimal(text, view)) << text;
  }
}

TEST(DecimalTextTest, ComparesAsTheNumbersWritten) {
  struct Row {
    const char* a;
    const char* b;
    // The sign of a - b. It is tested for equality, so CompareDecimals has to return exactly -1, 0
    // or 1.
    int expected;
  };
  // Far more digits than the 17 or so a double holds, which would lose the last 1. The rows keep a
  // pointer into this string, so it must be declared before them and stay unchanged.
  const std::string long_digits = "123456789012345678901234567890.000000000000000000001";
  // The last two rows have exponents of 2^40 in size: the order has to be found without writing
  // out the zeros.
  const Row rows[] = {
      {"0", "-0", 0},
      {"-0.000", "0e5", 0},
      {"1.5e3", "1500", 0},
      {"1500.0000", "15e2", 0},
      {"00012.30", "12.3", 0},
      {".5", "0.5", 0},
      {"+5", "5", 0},
      {"-1", "0", -1},
      {"-0", "1e-4000", -1},
      {"-2", "-1", -1},
      {"-1e-3", "-0.0009", -1},
      {"99.999", "100", -1},
      {"100", "99.999", 1},
      {"500123.456", "500123.4559999999999999999999", 1},
      {"500123.456", "500123.4560000000000000000001", -1},
      {long_digits.c_str(), "123456789012345678901234567890", 1},
      {long_digits.c_str(), "123456789012345678901234567890.00000000000000000001", -1},
      {"1e1099511627776", "9", 1},
      {"1e-1099511627776", "0", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
    EXPECT_EQ(CompareDecimals(Read(row.a), Read(row.b)), row.expected);
    // The swapped pair must give the opposite sign: "99.999" against "100" is -1, "100" against
    // "99.999" is 1.
    EXPECT_EQ(CompareDecimals(Read(row.b), Read(row.a)), -row.expected);
  }
}

TEST(DecimalTextTest, SubtractsKeepingTheLargerCountOfDecimals) {
  struct Row {
    const char* a;
    const char* b;
    const char* expected;
  };
  // Trailing zeros count as decimals: "1.50" has 2 and "1" none, so the result has 2, "0.50". An
  // exponent shifts the count, but not below 0: "15e-3" has 3 and "1.5e3" none. A zero result has
  // no minus sign, even from "-0".
  const Row rows[] = {
      {"500123.456", "500000", "123.456"},
      {"500000", "500123.456", "-123.456"},
      {"1.50", "1", "0.50"},
      {"1", "1.000", "0.000"},
      {"-0", "0", "0"},
      {"-0.00", "0", "0.00"},
      {"0", "-0", "0"},
      {"-1", "-1", "0"},
      {"+5", "0", "5"},
      {"007", "0", "7"},
      {".5", "0", "0.5"},
      {"1.5e3", "0", "1500"},
      {"15e-3", "0", "0.015"},
      {"1e3", "1e2", "900"},
      {"-2.5", "7.5", "-10.0"},
      {"-2.5", "-7.5", "5.0"},
      {"9.99", "-0.01", "10.00"},
      {"0.001", "0.002", "-0.001"},
      {"123456789012345678901234567890.5", "-0.5", "123456789012345678901234567891.0"},
      {"-100000", "-100000.000001", "0.000001"},
      {"0.0000000000000000000001", "0", "0.0000000000000000000001"},
      {"-999999999999999999", "999999999999999999", "-1999999999999999998"},
      {"0.000000000000000001", "-0.999999999999999999", "1.000000000000000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " - " + row.b);
    // Not empty at the start, so that appending to the output instead of replacing it would show.
    std::string out = "left over";
    ASSERT_TRUE(SubtractDecimals(Read(row.a), Read(row.b), out));
    EXPECT_EQ(out, row.expected);
  }
}

TEST(DecimalTextTest, ScalingMovesThePointAndChangesNoDigit) {
  struct Row {
    const char* text;
    int power;
    const char* expected;
  };
  // The decimals left are those written, less the exponent and the power, and at least 0: "1.50"
  // by -3 has 2 + 3 = 5, "0.00150". Unlike a difference, a scaled zero keeps its minus: "-0.000"
  // by 3 is "-0".
  const Row rows[] = {
      {"1.5", 3, "1500"},     {"1.2345", 3, "1234.5"}, {"1.500", 3, "1500"},
      {"12.5", -3, "0.0125"}, {"1.50", -3, "0.00150"}, {"-0", 3, "-0"},
      {"-0.000", 3, "-0"},    {"0", -3, "0.000"},      {"-12", -3, "-0.012"},
      {"1.5e3", -3, "1.5"},   {"+2", 0, "2"},          {"0012.0", 0, "12.0"},
      {"1e-2", 2, "1"},       {"-.5", 1, "-5"},        {"999", -5, "0.00999"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " x 10^" + std::to_string(row.power));
    std::string out;
    ASSERT_TRUE(ScaleDecimal(Read(row.text), row.power, out));
    EXPECT_EQ(out, row.expected);
  }
}

TEST(DecimalTextTest, RefusesResultsBeyondTheirDigitLimit) {
  std::string out = "x";
  EXPECT_FALSE(SubtractDecimals(Read("1e30000"), Read("1"), out));
  // A refusal also empties the output; the "x" must not remain.
  EXPECT_EQ(out, "");
  EXPECT_FALSE(ScaleDecimal(Read("1"), -30000, out));
  EXPECT_TRUE(ScaleDecimal(Read("1"), 4932, out));
  // A 1 and 4932 zeros.
  EXPECT_EQ(out.size(), 4933u);
}

TEST(DecimalTextTest, OwnedDecimalsKeepTheirDigitsWhenCopied) {
  Decimal origin;
  ASSERT_TRUE(Decimal::FromText("-0500000.50", origin));
  Decimal copy = origin;
  // Clearing the source shows that the copy has digits of its own and that its view does not lead
  // back into origin.
  origin = Decimal();
  EXPECT_EQ(copy.Text(), "-500000.50");
  EXPECT_EQ(CompareDecimals(copy.View(), Read("-500000.5")), 0);
  EXPECT_FALSE(Decimal::FromText("1,5", origin));
}

// A plain decimal of the test's own: an integer in base ten times 10^-kScale, its digits lowest
// first, with which random texts are checked.
constexpr int kScale = 80;
// Digit i has the weight 10^(i - 80): 1.5 is 79 zeros, then 5, then 1.
struct Reference {
  bool negative = false;
  std::vector<int> digits;  // lowest first, no leading zeros (empty for 0)
};

// Restores the form the comparisons rely on: with no zeros on top, more digits means a larger
// magnitude, and zero has one form, empty and not negative.
void Trim(Reference& r) {
  while (!r.digits.empty() && r.digits.back() == 0) r.digits.pop_back();
  if (r.digits.empty()) r.negative = false;
}

// The reference of a text "[-]INT.FRACeEXP" made by the test itself.
Reference ReferenceOf(bool negative, const std::string& integer, const std::string& fraction,
                      int exponent) {
  Reference r;
  r.negative = negative;
  const std::string all = integer + fraction;
  // Must not be negative, as it becomes a size. With at most 24 decimals and an exponent of at
  // least -10 it is 80 - 10 - 24 = 46 or more.
  const int shift = kScale + exponent - static_cast<int>(fraction.size());
  r.digits.assign(static_cast<std::size_t>(shift), 0);
  for (std::size_t i = all.size(); i-- > 0;) r.digits.push_back(all[i] - '0');
  Trim(r);
  return r;
}

int CompareMagnitude(const Reference& a, const Reference& b) {
  if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size() ? -1 : 1;
  for (std::size_t i = a.digits.size(); i-- > 0;) {
    if (a.digits[i] != b.digits[i]) return a.digits[i] < b.digits[i] ? -1 : 1;
  }
  return 0;
}

int Compare(const Reference& a, const Reference& b) {
  const int sa = a.digits.empty() ? 0 : a.negative ? -1 : 1;
  const int sb = b.digits.empty() ? 0 : b.negative ? -1 : 1;
  if (sa != sb) return sa < sb ? -1 : 1;
  // The signs are equal here. Of two negatives the one of larger magnitude is the smaller number,
  // so -2 against -1 gives -1 * 1 = -1.
  return sa * CompareMagnitude(a, b);
}

// Adds a and -b. Equal signs add the magnitudes; unequal ones take the smaller from the larger and
// keep the larger's sign. A zero b may be marked negative on the way, which the final Trim puts
// right.
Reference Minus(const Reference& a, Reference b) {
  b.negative = !b.negative;
  Reference r;
  // One place more than the longer number, for a carry out of the top as in 9.99 + 0.01.
  const std::size_t n = std::max(a.digits.size(), b.digits.size()) + 1;
  std::vector<int> x(a.digits), y(b.digits);
  x.resize(n);
  y.resize(n);
  if (a.negative == b.negative) {
    r.negative = a.negative;
    int carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const int sum = x[i] + y[i] + carry;
      r.digits.push_back(sum % 10);
      carry = sum / 10;
    }
  } else {
    const bool a_larger = CompareMagnitude(a, b) >= 0;
    // With the larger magnitude in x, no borrow is left over after the top digit.
    if (!a_larger) std::swap(x, y);
    r.negative = a_larger ? a.negative : b.negative;
    int borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      int d = x[i] - y[i] - borrow;
      borrow = d < 0;
      r.digits.push_back(d < 0 ? d + 10 : d);
    }
  }
  Trim(r);
  return r;
}

// The text of r with `decimals` decimals (r has no digit below them).
std::string TextOf(const Reference& r, int decimals) {
  std::vector<int> digits(r.digits);
  digits.resize(std::max<std::size_t>(digits.size(), kScale + 1), 0);
  // A digit below the last decimal would otherwise be cut from the text unnoticed.
  for (int i = 0; i < kScale - decimals; ++i) EXPECT_EQ(digits[i], 0);
  std::string text = r.negative ? "-" : "";
  // Stops at the units digit, so 0.5 is written "0.5" and not ".5".
  std::size_t top = digits.size();
  while (top > kScale + 1 && digits[top - 1] == 0) --top;
  for (std::size_t i = top; i-- > kScale;) text += static_cast<char>('0' + digits[i]);
  if (decimals > 0) text += '.';
  for (int i = kScale - 1; i >= kScale - decimals; --i) text += static_cast<char>('0' + digits[i]);
  return text;
}

struct RandomText {
  std::string text;
  Reference value;
  // Decimals once the exponent is applied: "1.25e1" has 2 - 1 = 1.
  int decimals;
};

RandomText MakeRandomText(std::mt19937_64& random) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto digits = [&](int n) {
    std::string s;
    // About a third of the digits are zeros, which makes leading zeros, trailing zeros and borrows
    // across zeros frequent.
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (below(4) == 0 ? 0 : below(10)));
    return s;
  };
  const bool negative = below(2) == 0;
  std::string integer = digits(below(25));
  std::string fraction = digits(below(25));
  const bool point = !fraction.empty() || below(3) == 0;
  // Both parts may come out empty, and a text without a digit is refused by the reader.
  if (integer.empty() && fraction.empty()) integer = "0";
  const int exponent = below(3) == 0 ? below(21) - 10 : 0;
  std::string text = negative ? "-" : (below(5) == 0 ? "+" : "");
  text += integer;
  if (point) text += "." + fraction;
  if (exponent != 0 || below(10) == 0) text += (below(2) ? "e" : "E") + std::to_string(exponent);
  return {text, ReferenceOf(negative, integer, fraction, exponent),
          std::max(0, static_cast<int>(fraction.size()) - exponent)};
}

TEST(DecimalTextTest, RandomTextsAgreeWithAPlainDecimal) {
  // A fixed seed, so a failing pair comes up again on the next run.
  std::mt19937_64 random(20270104);
  for (int i = 0; i < 20000; ++i) {
    const RandomText a = MakeRandomText(random);
    const RandomText b = MakeRandomText(random);
    SCOPED_TRACE(a.text + " and " + b.text);
    ASSERT_EQ(CompareDecimals(Read(a.text), Read(b.text)), Compare(a.value, b.value));
    std::string out;
    ASSERT_TRUE(SubtractDecimals(Read(a.text), Read(b.text), out));
    ASSERT_EQ(out, TextOf(Minus(a.value, b.value), std::max(a.decimals, b.decimals)));
    ASSERT_TRUE(ScaleDecimal(Read(a.text), 0, out));
    Reference same = a.value;
    // Scaling by 0 only rewrites the text in plain form and keeps the minus of a zero, which Trim
    // has dropped from the reference; it is put back here.
    ASSERT_EQ(out, (a.text[0] == '-' && same.digits.empty() ? "-" : "") + TextOf(same, a.decimals));
  }
}

}  // namespace
}  // namespace pelmora::shaping
