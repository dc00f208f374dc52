/*
 * Checks extended-precision operations that turn floating-point faults into exceptions, and the
 * guard that hides their effect on the processor's status flags. A result too large for its type,
 * a division by zero or an operation without a meaningful result throws its own exception type,
 * while underflow and infinite operands with a defined result pass quietly. The guard tests set
 * flags, do arithmetic inside a block and look at the flags once the block has ended.
 */
#include "conversion/numbers/float_ops.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "conversion/messages/errors.h"
#include "conversion/numbers/fp_flags.h"

namespace pelmora {
namespace {

constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

TEST(FloatOpsTest, StoreAsDoubleRoundsAndOverflowsOnlyAboveTheLargestDouble) {
  EXPECT_EQ(StoreAsDouble(0.1L), 0.1);
  EXPECT_EQ(StoreAsDouble(static_cast<Extended>(kMaxDouble)), kMaxDouble);
  // Just above the largest double, still rounding down to it: no fault.
  EXPECT_EQ(StoreAsDouble(static_cast<Extended>(kMaxDouble) * (1 + 0x1p-60L)), kMaxDouble);
  // Overflow is a fault for finite values only: an infinity given as input is stored as an
  // infinity, as the last check shows.
  EXPECT_THROW(StoreAsDouble(1e400L), EOverflow);
  EXPECT_THROW(StoreAsDouble(-1e400L), EOverflow);
  // Below the double range: subnormal or zero, silently.
  EXPECT_EQ(StoreAsDouble(0x1p-1074L), 0x1p-1074);
  EXPECT_EQ(StoreAsDouble(1e-400L), 0.0);
  // The sign survives underflow, so a tiny negative value becomes -0.0; a plain comparison with
  // 0.0 would not show it.
  EXPECT_TRUE(std::signbit(StoreAsDouble(-1e-400L)));
  EXPECT_EQ(StoreAsDouble(kInf), std::numeric_limits<double>::infinity());
}

TEST(FloatOpsTest, DivideFaults) {
  EXPECT_EQ(Divide(1, 4), 0.25L);
  // A nonzero value over zero of either sign is a division by zero, but 0/0 and infinity over
  // infinity have no defined quotient and are invalid operations instead.
  EXPECT_THROW(Divide(1, 0), EZeroDivide);
  EXPECT_THROW(Divide(-1, -0.0L), EZeroDivide);
  EXPECT_THROW(Divide(0, 0), EInvalidOp);
  EXPECT_THROW(Divide(kInf, kInf), EInvalidOp);
  EXPECT_THROW(Divide(std::numeric_limits<Extended>::max(), 0.5L), EOverflow);
  EXPECT_EQ(Divide(kInf, 2), kInf);
}

// The limits are those of the 64-bit integer: 2^63 - 1 is accepted and 2^63 is refused. NaN and
// infinities have no integer part and are refused in the same way.
TEST(FloatOpsTest, TruncToInt64CutsTowardZeroWithinRange) {
  EXPECT_EQ(TruncToInt64(2.9L), 2);
  EXPECT_EQ(TruncToInt64(-2.9L), -2);
  EXPECT_EQ(TruncToInt64(9223372036854775807.0L), INT64_MAX);
  EXPECT_EQ(TruncToInt64(-9223372036854775808.5L), INT64_MIN);
  EXPECT_THROW(TruncToInt64(9223372036854775808.0L), EInvalidOp);
  EXPECT_THROW(TruncToInt64(-9223372036854775809.0L), EInvalidOp);
  EXPECT_THROW(TruncToInt64(std::numeric_limits<Extended>::quiet_NaN()), EInvalidOp);
  EXPECT_THROW(TruncToInt64(-kInf), EInvalidOp);
}

// The text is the same in UTF-16 from Message() and in UTF-8 from what().
TEST(FloatOpsTest, FaultMessagesAreFixed) {
  EXPECT_EQ(EZeroDivide().Message(), u"0 による浮動小数点数除算");
  EXPECT_EQ(EInvalidOp().Message(), u"不正な浮動小数点数演算命令");
  EXPECT_EQ(EOverflow().Message(), u"浮動小数点数のオーバーフロー");
  EXPECT_STREQ(EOverflow().what(), "浮動小数点数のオーバーフロー");
}

TEST(FpFlagsGuardTest, RestoresTheCallersFlagsExactly) {
  std::feclearexcept(FE_ALL_EXCEPT);
  // Volatile keeps the divisions at run time; folded by the compiler, they would raise no flag and
  // the test would prove nothing.
  volatile Extended one = 1, three = 3;
  {
    FpFlagsGuard guard;
    Extended third = one / three;  // inexact
    FpFlagsGuard::Pin(third);
  }
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);

  // Starts from flags already set, to tell restoring from mere clearing: the invalid flag raised
  // inside must go, and these two must stay.
  std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
  {
    FpFlagsGuard guard;
    volatile Extended zero = 0;
    Extended nan = zero / zero;  // invalid
    FpFlagsGuard::Pin(nan);
  }
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_OVERFLOW | FE_INEXACT);

  // glibc raises some of these in the SSE unit and some in the x87; both kinds stay.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_UNDERFLOW);
  {
    FpFlagsGuard guard;
    // Raises inexact, which is not among the three flags set before and so must be gone
    // afterwards.
    Extended third = one / three;
    FpFlagsGuard::Pin(third);
  }
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INVALID | FE_DIVBYZERO | FE_UNDERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace pelmora
