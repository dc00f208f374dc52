/*
 * Checks how the option texts of a command line become shaping options, and which error a bad text
 * yields. Each test fills in a set of texts, reads it with a decimal separator and looks at the
 * resulting bounds, cube edge, scale power or band. A table of faulty texts then goes through the
 * same reader twice, once for each message language. Options that clash or need a partner are
 * refused there as well.
 */
#include "conversion/shaping/shaping_options.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/messages/language.h"
#include "conversion/messages/utf.h"
#include "tests/conversion/in_language.h"

namespace pelmora::shaping {
namespace {

// Gives an open bound a text of its own, so that a missing bound and a bound of 0 cannot be
// mistaken for each other.
std::string Text(const std::optional<Decimal>& decimal) {
  return decimal ? decimal->Text() : "(none)";
}

TEST(ShapingOptionsTest, NoOptionIsNoShaping) {
  ShapingOptions options;
  ShapingUsageError error;
  ASSERT_TRUE(ReadShapingOptions({}, u'.', options, error));
  EXPECT_FALSE(options.Any());
  ShapingOptionTexts empty_box;
  // Five commas make six empty parts, the right count for a box, so this is accepted and bounds
  // nothing.
  empty_box.Box = u",,,,,";
  ASSERT_TRUE(ReadShapingOptions(empty_box, u'.', options, error));
  EXPECT_FALSE(options.Any());  // every bound left open
}

TEST(ShapingOptionsTest, ReadsBoundsExactlyAndLeavesEmptyPartsOpen) {
  ShapingOptionTexts texts;
  // The three minima come first, then the three maxima: part i is the minimum of axis i and part i
  // + 3 its maximum. Here X runs from -1.5 to 2.50, Y has no minimum, and Z starts and ends at
  // 1000. Spaces around a part are dropped.
  texts.Box = u"-1.5,,1e3, 2.50 ,0.0000000000000000000001,1000";
  texts.ZRange = u",12.5";
  ShapingOptions options;
  ShapingUsageError error;
  ASSERT_TRUE(ReadShapingOptions(texts, u'.', options, error)) << ToUtf8(error.Message);
  EXPECT_EQ(Text(options.Box[0].Min), "-1.5");
  // The trailing zero survives, as the decimal keeps the digits it was given.
  EXPECT_EQ(Text(options.Box[0].Max), "2.50");
  EXPECT_EQ(Text(options.Box[1].Min), "(none)");
  EXPECT_EQ(Text(options.Box[1].Max), "0.0000000000000000000001");
  EXPECT_EQ(Text(options.Box[2].Min), "1000");  // 1e3 equals 1000: no error
  EXPECT_EQ(Text(options.ZRange.Min), "(none)");
  EXPECT_EQ(Text(options.ZRange.Max), "12.5");
  EXPECT_TRUE(options.Any());
  // Bounds can be tested point by point, so one read of the input is enough.
  EXPECT_FALSE(options.NeedsTwoReads());
}

TEST(ShapingOptionsTest, ReadsThinningAxesAndScale) {
  struct Row {
    std::u16string scale;
    std::int64_t power;
  };
  // The power is the exponent of ten, whatever the spelling: 0010.00 is 10, hence 1. Both limits,
  // 1e18 and 1e-18, are still accepted.
  for (const Row& row : {Row{u"1000", 3}, Row{u"0.001", -3}, Row{u"1", 0}, Row{u"1e18", 18},
                         Row{u"0010.00", 1}, Row{u"1e-18", -18}}) {
    ShapingOptionTexts texts;
    texts.Scale = row.scale;
    ShapingOptions options;
    ShapingUsageError error;
    ASSERT_TRUE(ReadShapingOptions(texts, u'.', options, error)) << ToUtf8(row.scale);
    EXPECT_EQ(options.ScalePower, row.power) << ToUtf8(row.scale);
  }
  ShapingOptionTexts texts;
  texts.Thin = u"0,05";  // a value alone takes the user's separator, as the pitch does
  texts.ThinKeep = u"lowest";
  // The separator in this call is a comma, yet in a list the comma divides the parts and the point
  // marks decimals. Otherwise -100000.5 could not be written here.
  texts.Origin = u"500000,-100000.5,0";
  texts.SwapXy = true;
  ShapingOptions options;
  ShapingUsageError error;
  ASSERT_TRUE(ReadShapingOptions(texts, u',', options, error)) << ToUtf8(error.Message);
  ASSERT_TRUE(options.ThinCell);
  // 0,05 is held as 5 × 10^-2, whole units and an exponent, so no binary rounding enters the cube
  // edge.
  EXPECT_EQ(options.ThinCell->Units, 5u);
  EXPECT_EQ(options.ThinCell->Exponent, -2);
  EXPECT_EQ(options.Keep, ThinKeep::kLowest);
  // The lowest point of a cube is known only after the last point, since a later one may lie
  // lower. The input is therefore read once to find the keepers and once more to pass them on.
  EXPECT_TRUE(options.NeedsTwoReads());
  ASSERT_TRUE(options.Origin);
  EXPECT_EQ((*options.Origin)[1].Text(), "-100000.5");
  EXPECT_TRUE(options.SwapXy);

  // A separator other than the comma is taken in parts too.
  ShapingOptionTexts arabic;
  arabic.Origin = u"1\u066B5,2,3";
  ASSERT_TRUE(ReadShapingOptions(arabic, u'\u066B', options, error)) << ToUtf8(error.Message);
  EXPECT_EQ((*options.Origin)[0].Text(), "1.5");

  ShapingOptionTexts budget;
  // This is 2^32 - 2, the largest count accepted; one more is refused in the error table below.
  // The spaces around it are ignored.
  budget.MaxPoints = u" 4294967294 ";
  ASSERT_TRUE(ReadShapingOptions(budget, u'.', options, error));
  EXPECT_EQ(options.MaxPoints, 4294967294u);
  // A budget needs the whole input counted before the first point can be kept or dropped.
  EXPECT_TRUE(options.NeedsTwoReads());
}

TEST(ShapingOptionsTest, SectionMakesItsBand) {
  ShapingOptionTexts texts;
  texts.Section = u"0,0,3,4,2";
  texts.Flatten = true;
  ShapingOptions options;
  ShapingUsageError error;
  ASSERT_TRUE(ReadShapingOptions(texts, u'.', options, error));
  ASSERT_TRUE(options.Band);
  // With the unit direction (0.6, 0.8), the offset of (-4, 3) is 0.6 × 3 + 0.8 × 4 = 5, positive
  // on the left. The point lies outside the band, whose half width is 1, but its offset is still
  // given.
  EXPECT_EQ(options.Band->Offset(-4, 3), 5);
  EXPECT_TRUE(options.Flatten);
}

// One faulty input with the option that must be blamed and the full message in each language. The
// name serves to tell rows apart when one fails.
struct ErrorRow {
  const char* name;
  ShapingOptionTexts texts;
  char16_t separator;
  std::u16string option;
  std::u16string japanese;
  std::u16string english;
};

// Lets a table row state just the options it sets, all others staying at their defaults. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
ShapingOptionTexts With(void (*set)(ShapingOptionTexts&)) {
  ShapingOptionTexts texts;
  set(texts);
  return texts;
}

TEST(ShapingOptionsTest, EveryProblemNamesItsOptionInBothLanguages) {
  // Several rows sit right at a limit: a Y minimum of 5 against a maximum of 4.999, a cube edge of
  // 19 digits where 18 are allowed, a scale of 1e19. Others hide the fault behind a spelling, such
  // as 1,2 and 1.0,2e0 for the same point, or -0 for a width of zero. Where two options exclude
  // each other, the row fixes which of the two is blamed: --every beside --thin, but --max-points
  // beside --every.
  const ErrorRow rows[] = {
      {"box part count", With([](ShapingOptionTexts& t) { t.Box = u"1,2,3"; }), u'.', u"--box",
       u"--box: 値を 6 個，コンマで区切って書きます", u"--box: give 6 values separated by commas"},
      {"box min above max", With([](ShapingOptionTexts& t) { t.Box = u"0,5,0,1,4.999,1"; }), u'.',
       u"--box", u"--box: Y の最小値が最大値を超えています",
       u"--box: the Y minimum exceeds its maximum"},
      {"box not a number", With([](ShapingOptionTexts& t) { t.Box = u"0,x,0,1,1,1"; }), u'.',
       u"--box", u"--box: \"x\" は数ではありません", u"--box: \"x\" is not a number"},
      {"comma separator in parts", With([](ShapingOptionTexts& t) { t.ZRange = u"1;5,2"; }), u',',
       u"--z-range", u"--z-range: \"1;5\" は数ではありません",
       u"--z-range: \"1;5\" is not a number"},
      {"z-range reversed", With([](ShapingOptionTexts& t) { t.ZRange = u"2,1.9999"; }), u'.',
       u"--z-range", u"--z-range: Z の最小値が最大値を超えています",
       u"--z-range: the Z minimum exceeds its maximum"},
      {"z-range one part", With([](ShapingOptionTexts& t) { t.ZRange = u"2"; }), u'.', u"--z-range",
       u"--z-range: 値を 2 個，コンマで区切って書きます",
       u"--z-range: give 2 values separated by commas"},
      {"section empty part", With([](ShapingOptionTexts& t) { t.Section = u"0,0,,1,1"; }), u'.',
       u"--section", u"--section: 空の値があります", u"--section: a value is empty"},
      {"section no length", With([](ShapingOptionTexts& t) { t.Section = u"1,2,1.0,2e0,1"; }), u'.',
       u"--section", u"--section: 断面の線の長さが 0 です",
       u"--section: the section line has no length"},
      {"section width", With([](ShapingOptionTexts& t) { t.Section = u"0,0,1,1,-0"; }), u'.',
       u"--section", u"--section: 幅が 0 以下です", u"--section: the width is 0 or less"},
      {"thin zero", With([](ShapingOptionTexts& t) { t.Thin = u"0.000"; }), u'.', u"--thin",
       u"--thin: 立方体の辺の長さが 0 以下です", u"--thin: the cube edge is 0 or less"},
      {"thin digits", With([](ShapingOptionTexts& t) { t.Thin = u"1.234567890123456789"; }), u'.',
       u"--thin", u"--thin: 立方体の辺の長さの有効数字が 18 桁を超えています",
       u"--thin: the cube edge has more than 18 significant digits"},
      {"thin keep", With([](ShapingOptionTexts& t) { t.Thin = u"1", t.ThinKeep = u"Lowest"; }),
       u'.', u"--thin-keep",
       u"--thin-keep: \"Lowest\" は lowest，highest，first のどれでもありません",
       u"--thin-keep: \"Lowest\" is none of lowest, highest and first"},
      {"thin keep alone", With([](ShapingOptionTexts& t) { t.ThinKeep = u"first"; }), u'.',
       u"--thin-keep", u"--thin-keep: --thin と一緒に使います", u"--thin-keep: it needs --thin"},
      {"every zero", With([](ShapingOptionTexts& t) { t.Every = u"0"; }), u'.', u"--every",
       u"--every: \"0\" は 1 から 18446744073709551615 までの整数ではありません",
       u"--every: \"0\" is not a whole number from 1 to 18446744073709551615"},
      {"every fraction", With([](ShapingOptionTexts& t) { t.Every = u"2.5"; }), u'.', u"--every",
       u"--every: \"2.5\" は 1 から 18446744073709551615 までの整数ではありません",
       u"--every: \"2.5\" is not a whole number from 1 to 18446744073709551615"},
      {"max points too many", With([](ShapingOptionTexts& t) { t.MaxPoints = u"4294967295"; }),
       u'.', u"--max-points",
       u"--max-points: \"4294967295\" は 1 から 4294967294 までの整数ではありません",
       u"--max-points: \"4294967295\" is not a whole number from 1 to 4294967294"},
      {"origin parts", With([](ShapingOptionTexts& t) { t.Origin = u"1,2"; }), u'.', u"--origin",
       u"--origin: 値を 3 個，コンマで区切って書きます",
       u"--origin: give 3 values separated by commas"},
      {"scale", With([](ShapingOptionTexts& t) { t.Scale = u"100.5"; }), u'.', u"--scale",
       u"--scale: 倍率が 1e-18 から 1e18 までの 10 のべき乗（1000，0.001 など）ではありません",
       u"--scale: the scale is not a power of ten from 1e-18 to 1e18 (such as 1000 or 0.001)"},
      {"scale negative", With([](ShapingOptionTexts& t) { t.Scale = u"-1000"; }), u'.', u"--scale",
       u"--scale: 倍率が 1e-18 から 1e18 までの 10 のべき乗（1000，0.001 など）ではありません",
       u"--scale: the scale is not a power of ten from 1e-18 to 1e18 (such as 1000 or 0.001)"},
      {"scale far", With([](ShapingOptionTexts& t) { t.Scale = u"1e19"; }), u'.', u"--scale",
       u"--scale: 倍率が 1e-18 から 1e18 までの 10 のべき乗（1000，0.001 など）ではありません",
       u"--scale: the scale is not a power of ten from 1e-18 to 1e18 (such as 1000 or 0.001)"},
      {"scale lone point", With([](ShapingOptionTexts& t) { t.Scale = u"."; }), u'.', u"--scale",
       u"--scale: \".\" は数ではありません", u"--scale: \".\" is not a number"},
      {"flatten alone", With([](ShapingOptionTexts& t) { t.Flatten = true; }), u'.', u"--flatten",
       u"--flatten: --z-range か --section と一緒に使います",
       u"--flatten: it needs --z-range or --section"},
      {"thin and every", With([](ShapingOptionTexts& t) { t.Thin = u"1", t.Every = u"2"; }), u'.',
       u"--every", u"--every: --thin とは一緒に使えません",
       u"--every: it cannot be combined with --thin"},
      {"every and max", With([](ShapingOptionTexts& t) { t.Every = u"2", t.MaxPoints = u"10"; }),
       u'.', u"--max-points", u"--max-points: --every とは一緒に使えません",
       u"--max-points: it cannot be combined with --every"},
      {"section flatten origin", With([](ShapingOptionTexts& t) {
         // A section and --flatten are valid together, so it is the origin that makes this
         // combination fail and gets named.
         t.Section = u"0,0,1,0,1", t.Flatten = true, t.Origin = u"1,1,1";
       }),
       u'.', u"--origin", u"--origin: --section --flatten とは一緒に使えません",
       u"--origin: it cannot be combined with --section --flatten"},
  };
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.name);
    ShapingOptions options;
    ShapingUsageError error;
    // This first read happens before English is switched on, so its message is expected in
    // Japanese.
    ASSERT_FALSE(ReadShapingOptions(row.texts, row.separator, options, error));
    EXPECT_EQ(error.Option, row.option);
    // Compared as UTF-8 so that a failing row prints readable text.
    EXPECT_EQ(ToUtf8(error.Message), ToUtf8(row.japanese));
    // Lasts until the end of the loop body. The next row expects Japanese from its first read
    // again, so this object must not outlive its own row.
    const testing::InLanguage english(texts::Language::kEnglish);
    // The message is worded while the options are read, so changing the language takes a second
    // read to show.
    ASSERT_FALSE(ReadShapingOptions(row.texts, row.separator, options, error));
    EXPECT_EQ(ToUtf8(error.Message), ToUtf8(row.english));
  }
}

}  // namespace
}  // namespace pelmora::shaping
