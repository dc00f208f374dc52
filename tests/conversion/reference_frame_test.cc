/*
 * Checks how a frame is derived from the extents of the points and the pitch, and which inputs
 * fault or are refused. Reading the pitch, sizing the frame and bounding the grid are tested
 * apart, so the grid test sets the counts by hand. Results are compared exactly, with no
 * tolerance, against values written out in the tables.
 */
#include "conversion/run/reference_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "conversion/messages/errors.h"

namespace pelmora {
namespace {

// Five doubles in a row: a swapped pair still compiles, so keep min before max.
PointExtents Extents(double min_x, double max_x, double min_y, double max_y, double max_z) {
  PointExtents e;
  e.MinX = min_x;
  e.MaxX = max_x;
  e.MinY = min_y;
  e.MaxY = max_y;
  e.MaxZ = max_z;
  return e;
}

// A count is the larger absolute extent divided by the pitch, truncated towards zero, plus one;
// the half size is count times pitch: 120 / 50 = 2.4 gives 3 and 150. Level is MaxZ truncated plus
// one, negated when flipped. Just below 2^63 doubles lie 1024 apart, so the added one is lost.
TEST(ReferenceFrameTest, SizesOutwardsToWholePitches) {
  struct Case {
    const char* name;
    PointExtents extents;
    double pitch;
    bool flip_z;
    double half_x, half_y, level;
    Extended count_x, count_y;
  } cases[] = {
      {"spans -120..80 and -30..40", Extents(-120, 80, -30, 40, 0), 50, false, 150, 50, 1, 3, 1},
      {"no points", Extents(0, 0, 0, 0, 0), 50, true, 50, 50, -1, 1, 1},
      {"a whole multiple gains a step", Extents(0, 100, 0, 0, 5), 50, false, 150, 50, 6, 3, 1},
      {"MaxZ 1021.7", Extents(0, 0, 0, 0, 1021.7), 50, false, 50, 50, 1022, 1, 1},
      {"MaxZ 1021.7 flipped", Extents(0, 0, 0, 0, 1021.7), 50, true, 50, 50, -1022, 1, 1},
      // (-2 + 1) * -50 = 50; Y: trunc(-0) + 1 = 1, so HalfY is the pitch itself.
      {"negative pitch", Extents(0, 120, 0, 0, 0), -50, false, 50, -50, 1, -1, 1},
      {"negative pitch beyond", Extents(-30, 0, 0, 0, 0), -50, false, -50, -50, 1, 1, 1},
      {"largest Z below 2^63", Extents(0, 0, 0, 0, 0x1.fffffffffffffp62), 50, false, 50, 50,
       0x1.fffffffffffffp62, 1, 1},
      {"pitch 1e300", Extents(-1.5e300, 0, 0, 0, 0), 1e300, false, 2e300, 1e300, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReferenceFrame frame = SizeReferenceFrame(c.extents, c.pitch, c.flip_z);
    EXPECT_EQ(frame.Pitch, c.pitch);
    EXPECT_EQ(frame.HalfX, c.half_x);
    EXPECT_EQ(frame.HalfY, c.half_y);
    EXPECT_EQ(frame.Level, c.level);
    EXPECT_EQ(frame.CountX, c.count_x);
    EXPECT_EQ(frame.CountY, c.count_y);
  }
}

// A zero pitch gives 0/0 or x/0 depending on the extent. Quotients and MaxZ must stay below 2^63.
// The last row passes that, 1.5 becoming 2, but 2 * 1e308 exceeds the largest double.
TEST(ReferenceFrameTest, FaultsLandWhereTheSizingMeetsThem) {
  enum Fault { kZeroDivide, kInvalid, kOverflow };
  struct Case {
    const char* name;
    PointExtents extents;
    double pitch;
    Fault fault;
  } cases[] = {
      {"0/0 with no points", Extents(0, 0, 0, 0, 0), 0, kInvalid},
      {"pitch 0, Y not 0", Extents(0, 0, -1, 0, 0), 0, kZeroDivide},
      {"pitch 0, Y is divided first", Extents(0, 5, 0, 0, 0), 0, kInvalid},
      {"quotient beyond 64 bits", Extents(0, 1e10, 0, 0, 0), 1e-300, kInvalid},
      {"quotient of exactly 2^63", Extents(0, 0x1p62, 0, 0, 0), 0.5, kInvalid},
      {"MaxZ of 2^63", Extents(0, 0, 0, 0, 0x1p63), 50, kInvalid},
      {"half width beyond the doubles", Extents(0, 1.5e308, 0, 0, 0), 1e308, kOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_THROW needs the exception type at compile time, so the table holds an enum.
    switch (c.fault) {
      case kZeroDivide:
        EXPECT_THROW(SizeReferenceFrame(c.extents, c.pitch, true), EZeroDivide);
        break;
      case kInvalid:
        EXPECT_THROW(SizeReferenceFrame(c.extents, c.pitch, true), EInvalidOp);
        break;
      case kOverflow:
        EXPECT_THROW(SizeReferenceFrame(c.extents, c.pitch, true), EOverflow);
        break;
    }
  }
}

// A text that does not parse with the given separator yields the default 50; only a number too
// large faults.
TEST(ReferenceFrameTest, ThePitchIsReadWithTheUsersSeparator) {
  EXPECT_EQ(ReadPitch(u"25,5", {u','}), 25.5);
  EXPECT_EQ(ReadPitch(u"25.5", {u','}), 50);
  EXPECT_EQ(ReadPitch(u"abc", {u'.'}), 50);
  EXPECT_EQ(ReadPitch(u"-50", {u'.'}), -50);
  EXPECT_EQ(ReadPitch(u"1e-400", {u'.'}), 0);  // below the doubles: zero, no fault
  EXPECT_THROW(ReadPitch(u"1e400", {u'.'}), EOverflow);
}

// Each count must fit 32 bits by itself, whatever the other is. A positive count stands for two
// lines, one on either side: 2 * (2,500,000 + 2,500,000) just meets the limit.
TEST(ReferenceFrameTest, GridIsBoundedByIntegerRangeAndLineCount) {
  struct Case {
    Extended count_x, count_y;
    bool bounded;
  } cases[] = {
      {3, 1, true},
      {2'500'000, 2'500'000, true},  // exactly 10,000,000 lines
      {2'500'000, 2'500'001, false},
      {-2'000'000'000, 5'000'000, true},  // counts of 0 or less draw nothing
      {-2147483648.0L, 1, true},
      {-2147483649.0L, 1, false},
      {2147483648.0L, -2147483648.0L, false},
      {9223372036854775808.0L, 1, false},  // a quotient truncated to 2^63 - 1, plus one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.count_x));
    SCOPED_TRACE(static_cast<double>(c.count_y));
    ReferenceFrame frame;
    frame.CountX = c.count_x;
    frame.CountY = c.count_y;
    EXPECT_EQ(GridIsBounded(frame), c.bounded);
  }
}

}  // namespace
}  // namespace pelmora
