/*
 * Builds options from texts and takes single vertices through cropping, reshaping and thinning.
 * Crops and reshaping are handed a vertex both as texts and as the numbers parsed from them;
 * reshaped coordinates come back as texts and are compared character by character. Cropping is
 * checked against whole thousandths, where a point on a bound is free of rounding. The thinner's
 * answer depends on the points it was given before, so its test feeds them in order, and twice
 * where the thinner asks for it.
 */
#include "conversion/shaping/point_shaper.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conversion/messages/utf.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora::shaping {
namespace {

ShapingOptions Read(const ShapingOptionTexts& texts) {
  ShapingOptions options;
  ShapingUsageError error;
  EXPECT_TRUE(ReadShapingOptions(texts, u'.', options, error)) << ToUtf8(error.Message);
  return options;
}

Extended Value(std::string_view text) {
  return ParseNumber(std::u16string(text.begin(), text.end()), 0, {u'.'});
}

VertexValues Values(const VertexTexts& texts) {
  return {Value(texts[0]), Value(texts[1]), Value(texts[2])};
}

// A text of thousandths, in one of the forms a reader may write it: plain, with trailing zeros,
// with an exponent, with a sign, or "-0" forms of zero.
std::string Spelled(std::int64_t thousandths, int form) {
  const bool negative = thousandths < 0;
  // Negated after the cast to unsigned, so that even the lowest 64-bit value has a magnitude.
  const std::uint64_t magnitude =
      negative ? -static_cast<std::uint64_t>(thousandths) : static_cast<std::uint64_t>(thousandths);
  const std::string whole = std::to_string(magnitude / 1000);
  std::string decimals = std::to_string(magnitude % 1000);
  // Pads to three digits: -1 has the decimals "001" and is written "-0.001", not "-0.1".
  decimals.insert(0, 3 - decimals.size(), '0');
  const std::string sign = negative ? "-" : (form == 3 ? "+" : "");
  switch (form) {
    case 0:
      return sign + whole + "." + decimals;
    case 1:
      return sign + whole + "." + decimals + "000000000000000000000";
    case 2:
      // 2500 becomes "2500e-3".
      return sign + whole + decimals + "e-3";
    case 3:
      return sign + "000" + whole + "." + decimals;
    default:
      // The exponent makes up for the zeros put in front: 2500 becomes "0.0002500E4", and 1 + 3 =
      // 4 brings it back to 2.5.
      return (magnitude == 0 ? "-" : sign) + "0.000" + whole + decimals + "E" +
             std::to_string(whole.size() + 3);
  }
}

TEST(PointShaperTest, CropsKeepExactlyThePointsOnAndWithinTheirBounds) {
  ShapingOptionTexts texts;
  // Three lower bounds, then three upper ones, where an empty place sets no bound: x from -1 to
  // 2.5, y up to 3, z from 0. The z range adds the upper bound 7.25, and a point has to pass both
  // crops.
  texts.Box = u"-1.000,,-0,2.5,3,";
  texts.ZRange = u",7.250";
  const ShapingOptions options = Read(texts);
  const PointShaper shaper(options);
  std::mt19937_64 random(1);
  // Coordinates on, beside and away from every bound, in thousandths, each spelled five ways.
  const std::int64_t near[] = {-1001, -1000, -999, -1,   0,    1,    2499,    2500,  2501,
                               2999,  3000,  3001, 7249, 7250, 7251, -500000, 500000};
  for (int i = 0; i < 5000; ++i) {
    // 17 is the number of values in near and has to change with it.
    const std::int64_t x = near[random() % 17], y = near[random() % 17], z = near[random() % 17];
    const bool expected = x >= -1000 && x <= 2500 && y <= 3000 && z >= 0 && z <= 7250;
    const std::string sx = Spelled(x, static_cast<int>(random() % 5));
    const std::string sy = Spelled(y, static_cast<int>(random() % 5));
    const std::string sz = Spelled(z, static_cast<int>(random() % 5));
    const VertexTexts vertex = {sx, sy, sz};
    ASSERT_EQ(shaper.InCrops(vertex, Values(vertex)), expected) << sx << " " << sy << " " << sz;
  }
  // A coordinate that is no number is read as 0, as the window reads it.
  const VertexTexts words = {"abc", "x", "-"};
  // The vertex 0 0 0 lies on the lower z bound and within the others, so it is kept.
  EXPECT_TRUE(shaper.InCrops(words, Values(words)));
}

TEST(PointShaperTest, ReshapesInTheStatedOrder) {
  struct Row {
    const char* name;
    void (*set)(ShapingOptionTexts&);
    VertexTexts texts;
    std::array<std::string, 3> expected;
  };
  // The origin is subtracted first, then x and y swap: 10 - 1 and 20 - 2 come out as "18" and "9".
  // Subtracting turns "-0" into "0", while scaling alone keeps its sign. The section line from 0,0
  // to 3,4 has length 5, and the output is the distance along it, the height, and the offset,
  // positive to the left. For "-4" "3" that is (-4 * 3 + 3 * 4) / 5 = 0 along and (3 * 3 + 4 * 4)
  // / 5 = 5 aside.
  const Row rows[] = {
      {"nothing", [](ShapingOptionTexts&) {}, {"1.50", "-0", "2e1"}, {"1.50", "-0", "2e1"}},
      {"origin",
       [](ShapingOptionTexts& t) { t.Origin = u"500000,100000.0,10"; },
       {"500123.456", "99999.95", "10"},
       {"123.456", "-0.05", "0"}},
      {"origin then scale",
       [](ShapingOptionTexts& t) { t.Origin = u"500000,0,0", t.Scale = u"1000"; },
       {"500123.4567", "-0", "1.5"},
       {"123456.7", "0", "1500"}},
      {"scale to metres",
       [](ShapingOptionTexts& t) { t.Scale = u"0.001"; },
       {"1234", "-0", "5.5"},
       {"1.234", "-0.000", "0.0055"}},
      {"swap after origin",
       [](ShapingOptionTexts& t) { t.Origin = u"1,2,3", t.SwapXy = true; },
       {"10", "20", "30"},
       {"18", "9", "27"}},
      {"plan",
       [](ShapingOptionTexts& t) { t.ZRange = u"0,10", t.Flatten = true; },
       {"1", "2", "3.25"},
       {"1", "2", "0"}},
      {"section",
       [](ShapingOptionTexts& t) { t.Section = u"0,0,3,4,20", t.Flatten = true; },
       {"-4", "3", "7.50"},
       {"0", "7.50", "5"}},
      {"section in millimetres",
       [](ShapingOptionTexts& t) { t.Section = u"0,0,3,4,20", t.Flatten = true, t.Scale = u"1e3"; },
       {"1", "0", "2"},
       {"600", "2000", "-800"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ShapingOptionTexts texts;
    row.set(texts);
    const ShapingOptions options = Read(texts);
    const PointShaper shaper(options);
    std::array<std::string, 3> out;
    ASSERT_TRUE(shaper.Reshape(row.texts, Values(row.texts), out));
    EXPECT_EQ(out, row.expected);
  }
}

TEST(PointThinnerTest, KeepsByCubeInOneOrTwoReads) {
  // Points along x at 0.4 apart, with heights that fall and rise: cubes of 1 hold 3 or 2.
  std::vector<std::string> xs, zs;
  const char* heights[] = {"0.5", "0.3", "0.4", "0.9", "0.1"};
  for (int i = 0; i < 10; ++i) {
    // Written from whole tenths, so no rounding can move a point into the next cube: i = 5 gives
    // 20 and "2.0", the exact start of the third.
    xs.push_back(std::to_string(i * 4 / 10) + "." + std::to_string(i * 4 % 10));
    zs.push_back(heights[i % 5]);
  }
  struct Row {
    const char16_t* keep;
    std::string expected;
  };
  // x: 0 .4 .8 | 1.2 1.6 | 2.0 2.4 2.8 | 3.2 3.6; z: .5 .3 .4 | .9 .1 | .5 .3 .4 | .9 .1
  for (const Row& row :
       {Row{u"first", "k..k.k..k."}, Row{u"lowest", ".k..k.k..k"}, Row{u"highest", "k..k.k..k."}}) {
    SCOPED_TRACE(ToUtf8(row.keep));
    ShapingOptionTexts texts;
    texts.Thin = u"1";
    texts.ThinKeep = row.keep;
    const ShapingOptions options = Read(texts);
    PointThinner thinner(options);
    // All points must pass Count before the first Keeps: which point of a cube is lowest is known
    // only after its last one. Of .5 .3 .4 the second is kept.
    if (thinner.TwoReads()) {
      for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(thinner.Count({xs[i], "0", zs[i]}, Value(zs[i])), PointThinner::Verdict::kKeep);
      }
    }
    std::string kept;
    for (int i = 0; i < 10; ++i) {
      kept += thinner.Keeps({xs[i], "0", zs[i]}) == PointThinner::Verdict::kKeep ? 'k' : '.';
    }
    EXPECT_EQ(kept, row.expected);
  }
  ShapingOptionTexts fine;
  fine.Thin = u"0.001";
  const ShapingOptions options = Read(fine);
  PointThinner thinner(options);
  // 1e12 over a cube of 0.001 is cube number 10^15, beyond the grid. That has a verdict of its
  // own, so a caller can tell it from a point thinned out.
  EXPECT_EQ(thinner.Keeps({"1e12", "0", "0"}), PointThinner::Verdict::kBeyondGrid);
}

}  // namespace
}  // namespace pelmora::shaping
