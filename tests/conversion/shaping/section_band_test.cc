/*
 * Checks a band of given width laid around a line through two points. The helpers build decimals
 * and bands from text, and the tests then ask three things of a band: whether it can be made,
 * whether it contains a point, and where a point falls along and beside the line. Bands parallel
 * to an axis are tested to the last decimal digit. Slanted ones are compared with integer
 * arithmetic, leaving out points too close to the edge for rounded values to decide.
 */
#include "conversion/shaping/section_band.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "conversion/numbers/parse_number.h"

namespace pelmora::shaping {
namespace {

// A text that does not parse marks the test as failed but does not stop it, so the caller goes on
// with a default decimal.
Decimal Owned(const std::string& text) {
  Decimal decimal;
  EXPECT_TRUE(Decimal::FromText(text, decimal)) << text;
  return decimal;
}

SectionBand Band(const char* x1, const char* y1, const char* x2, const char* y2,
                 const char* width) {
  SectionBand band;
  EXPECT_TRUE(SectionBand::Make({Owned(x1), Owned(y1), Owned(x2), Owned(y2), Owned(width)}, band));
  return band;
}

Extended Value(const std::string& text) {
  // Widens char by char, which is right for the ASCII digits, signs and exponents used here.
  return ParseNumber(std::u16string(text.begin(), text.end()), 0, {u'.'});
}

// Hands over each coordinate twice, as its exact digits and as a rounded Extended. The views read
// from x and y, which outlive the call.
bool Contains(const SectionBand& band, const std::string& x, const std::string& y) {
  DecimalView vx, vy;
  EXPECT_TRUE(ReadDecimal(x, vx) && ReadDecimal(y, vy));
  return band.Contains(vx, vy, Value(x), Value(y));
}

TEST(SectionBandTest, RefusesLinesWithoutLengthAndWidthsNotAboveZero) {
  SectionBand band;
  const Decimal zero = Owned("0"), one = Owned("1");
  // 1 and 1.000 are the same value, so both ends coincide despite the different spelling.
  EXPECT_FALSE(SectionBand::Make({one, one, Owned("1.000"), one, one}, band));
  EXPECT_FALSE(SectionBand::Make({zero, zero, Owned("1e-3000"), zero, one}, band));  // no square
  // The other end of the range: 1e3000 squared is 1e6000, too large for an 80-bit long double.
  EXPECT_FALSE(SectionBand::Make({zero, zero, Owned("1e3000"), zero, one}, band));
  EXPECT_FALSE(SectionBand::Make({zero, zero, one, one, zero}, band));
  EXPECT_FALSE(SectionBand::Make({zero, zero, one, one, Owned("-1")}, band));
  // A tiny width is still above zero, so it is accepted although its own square would vanish.
  EXPECT_TRUE(SectionBand::Make({zero, zero, one, one, Owned("1e-4000")}, band));
}

TEST(SectionBandTest, AxisParallelBandsAreExactDecimalRanges) {
  struct Row {
    const char* x;
    const char* y;
    bool inside;
  };
  // Along y = 100 from x = 0 to 10, 0.3 wide: y in [99.85, 100.15], x unbounded.
  const SectionBand along_x = Band("0", "100", "10", "100", "0.3");
  // Both edges belong to the band, and x = -1e9 shows that it runs on past the ends of the line.
  for (const Row& row : {Row{"5", "99.85", true}, Row{"5", "100.15", true},
                         Row{"5", "100.1500000000000000000000001", false},
                         Row{"5", "99.8499999999999999999999999", false}, Row{"-1e9", "100", true},
                         Row{"5", "1.0015e2", true}, Row{"5", "-100", false}}) {
    SCOPED_TRACE(std::string(row.x) + ", " + row.y);
    EXPECT_EQ(Contains(along_x, row.x, row.y), row.inside);
  }
  // Along x = -0 upwards, 1 wide: x in [-0.5, 0.5].
  const SectionBand along_y = Band("-0", "0", "0", "-5", "1");
  // 0.50000000000000000001 exceeds the edge by 1e-20, less than half the step of an 80-bit long
  // double there, so it would round to 0.5. The row passes only if the digits themselves are
  // compared.
  for (const Row& row : {Row{"-0.5", "7", true}, Row{"0.5", "7", true},
                         Row{"0.50000000000000000001", "7", false}, Row{"-0", "1e300", true}}) {
    SCOPED_TRACE(std::string(row.x) + ", " + row.y);
    EXPECT_EQ(Contains(along_y, row.x, row.y), row.inside);
  }
}

TEST(SectionBandTest, FlattensIntoTheSectionsPlane) {
  struct Row {
    const char* x;
    const char* y;
    const char* along;
    const char* offset;
  };
  // A 3-4-5 line: exact distances; offsets are positive to the left of (0,0) -> (3,4).
  const SectionBand band = Band("0", "0", "3", "4", "20");
  // The unit direction is (0.6, 0.8). For (1, 0) the distance along is 0.6 × 1 + 0.8 × 0 = 0.6 and
  // the offset is 0.6 × 0 - 0.8 × 1 = -0.8.
  for (const Row& row :
       {Row{"3", "4", "5", "0"}, Row{"-4", "3", "0", "5"}, Row{"4", "-3", "0", "-5"},
        Row{"6", "8", "10", "0"}, Row{"0", "0", "0", "0"}, Row{"1", "0", "0.6", "-0.8"}}) {
    SCOPED_TRACE(std::string(row.x) + ", " + row.y);
    std::string along, offset;
    ASSERT_TRUE(band.Flatten(Value(row.x), Value(row.y), along, offset));
    // Texts are compared, so a zero must come out as "0", without a sign or decimals.
    EXPECT_EQ(along, row.along);
    EXPECT_EQ(offset, row.offset);
  }
  // 1/sqrt(2) = 0.70710678118654752..., to 15 digits.
  const SectionBand diagonal = Band("1", "0", "0", "1", "2");
  std::string along, offset;
  ASSERT_TRUE(diagonal.Flatten(0, 0, along, offset));
  EXPECT_EQ(along, "0.707106781186548");
  EXPECT_EQ(offset, "0.707106781186548");
  // The origin lies 0.707 from the line, within half the width, 1.
  EXPECT_TRUE(Contains(diagonal, "0", "0"));
  EXPECT_FALSE(
      Band("0", "0", "1e10", "1", "1").Flatten(1e4930L, 0, along, offset));  // past 10^4932
}

TEST(SectionBandTest, SlantedMembershipAgreesWithExactIntegersAwayFromTheEdge) {
  // |d.x u.y - d.y u.x| <= W/2 |d|  <=>  4 cross^2 <= W^2 |d|^2, exact in 128 bits here.
  __extension__ typedef __int128 Int128;
  // The fixed seed repeats the same bands and points in every run.
  std::mt19937_64 random(5);
  auto coordinate = [&] { return static_cast<std::int64_t>(random() % 20001) - 10000; };
  int near_edge = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t x1 = coordinate(), y1 = coordinate(), x2 = coordinate(), y2 = coordinate(),
                       px = coordinate(), py = coordinate();
    const std::int64_t width = 1 + static_cast<std::int64_t>(random() % 5000);
    // Drops axis-parallel lines, which the exact ranges above cover, and with them lines without
    // length, which Make refuses.
    if (x1 == x2 || y1 == y2) continue;
    const SectionBand band =
        Band(std::to_string(x1).c_str(), std::to_string(y1).c_str(), std::to_string(x2).c_str(),
             std::to_string(y2).c_str(), std::to_string(width).c_str());
    const Int128 dx = x2 - x1, dy = y2 - y1;
    const Int128 cross = dx * (py - y1) - dy * (px - x1);
    const Int128 left = 4 * cross * cross, right = Int128{width} * width * (dx * dx + dy * dy);
    const long double ratio = static_cast<long double>(left) / static_cast<long double>(right);
    // So close to the edge, rounding may put the point on either side, so neither answer is
    // demanded.
    if (std::fabs(ratio - 1) < 1e-12L) {
      ++near_edge;
      continue;
    }
    ASSERT_EQ(Contains(band, std::to_string(px), std::to_string(py)), left <= right)
        << x1 << "," << y1 << " " << x2 << "," << y2 << " w " << width << " p " << px << "," << py;
  }
  // Guards the test itself: if many cases were skipped as too near, the comparison would prove
  // little.
  EXPECT_LT(near_edge, 100);
}

}  // namespace
}  // namespace pelmora::shaping
