#include "conversion/numbers/power_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "number_test_support.h"

namespace pelmora {
namespace {

using testing::BitsOf;
using testing::Hex;
using testing::ReferenceStrtold;

Extended NearestPowerOfTen(int n) { return ReferenceStrtold(("1e" + std::to_string(n)).c_str()); }

TEST(PowerOfTenTest, EveryEntryIsTheExtendedNumberNearestItsPower) {
  struct Table {
    const Extended* entries;
    int size;
    int step;
  };
  for (const Table& table : {Table{kPowerOfTenOnes, 32, 1}, Table{kPowerOfTenThirtyTwos, 16, 32},
                             Table{kPowerOfTenFiveTwelves, 10, 512}}) {
    for (int i = 0; i < table.size; ++i) {
      const int n = i * table.step;
      EXPECT_EQ(BitsOf(table.entries[i]), BitsOf(NearestPowerOfTen(n)))
          << "10^" << n << ": " << Hex(table.entries[i]);
    }
  }
  // Up to 10^27 the power itself is an extended number (5^27 < 2^64), and 10^28 is not.
  EXPECT_EQ(std::fmod(kPowerOfTenOnes[27], 1e13L), 0);
  EXPECT_NE(std::fmod(kPowerOfTenOnes[28], 1e14L), 0);
}

// The scaling as written out step by step, with factors read independently by strtold.
Extended ReferenceScale(Extended value, int power) {
  static const auto nearest = [] {
    std::map<int, Extended> powers;
    for (int n = 0; n < 32; ++n) powers[n] = NearestPowerOfTen(n);
    for (int n = 32; n < 512; n += 32) powers[n] = NearestPowerOfTen(n);
    for (int n = 512; n < 5120; n += 512) powers[n] = NearestPowerOfTen(n);
    return powers;
  }();
  const int n = power < 0 ? -power : power;
  const int factors[3] = {n % 32, 32 * ((n / 32) % 16), 512 * (n / 512)};
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && factors[i] == 0) continue;
    const Extended factor = nearest.at(factors[i]);
    value = power > 0 ? value * factor : value / factor;
  }
  return value;
}

TEST(PowerOfTenTest, ScalingAppliesTheFactorsInOrderEachRounded) {
  const Extended values[] = {1, 3, 0x1.999999999999999ap-4L /* nearest 0.1 */,
                             9999999999999999999.0L, 0x1.fffffffffffffffep+16383L, 0x1p-16445L};
  for (const Extended value : values) {
    for (int power = -5119; power <= 4999; ++power) {
      const Extended expected = ReferenceScale(value, power);
      const Extended scaled = ScaleByPowerOfTen(value, power);
      ASSERT_EQ(BitsOf(scaled), BitsOf(expected))
          << Hex(value) << " scaled by 10^" << power << ": " << Hex(scaled);
    }
  }
}

TEST(PowerOfTenTest, ScalingLimits) {
  // A division by 10^5120 or more gives +0 without computing, even where the exact
  // quotient is a normal number.
  const Extended big = NearestPowerOfTen(4900);
  EXPECT_GT(ScaleByPowerOfTen(big, -5119), 0);
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(big, -5120)), BitsOf(0.0L));
  EXPECT_EQ(BitsOf(ScaleByPowerOfTen(big, -20000)), BitsOf(0.0L));
  // Overflow gives infinity, and an infinity stays infinite both ways.
  EXPECT_TRUE(std::isfinite(ScaleByPowerOfTen(1, 4932)));
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(1, 4933)));
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(1, 9000)));
  const Extended infinity = HUGE_VALL;
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(infinity, -4999)));
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(infinity, 17)));
  // Gradual underflow: a subnormal result, then zero.
  const Extended tiny = ScaleByPowerOfTen(1, -4940);
  EXPECT_EQ(std::fpclassify(tiny), FP_SUBNORMAL) << Hex(tiny);
  EXPECT_EQ(ScaleByPowerOfTen(1, -4999), 0);
  EXPECT_EQ(ScaleByPowerOfTen(7, 0), 7);
}

}  // namespace
}  // namespace pelmora
