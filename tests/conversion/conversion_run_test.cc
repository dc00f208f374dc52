/*
 * Runs whole conversions on PLY texts held in memory and checks the DXF file that each leaves in a
 * scratch folder, by its bytes or by its parsed entities. The fixture owns the folder and one set
 * of options; a test changes the options, passes a text to a helper, and the helper runs the
 * conversion and reads the output back. Every run in a test writes to the same path, so a later
 * run replaces the file of an earlier one. The last two tests need no fixture: they check how the
 * output's name is derived and the fixed message of each outcome.
 */
#include "conversion/run/conversion_run.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include "conversion/input/line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::Entities;
using testing::Entity;
using testing::Ply;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

const std::u16string kWorkedExample = Ply({u"10.5 -20.25 300.125", u"-120 40 12"});

// GoogleTest builds a new fixture for each test, so no option or file passes from one test to the
// next.
class ConversionRunTest : public ::testing::Test {
 protected:
  ConversionRunTest() { options_.OutputPath = folder_ / "out.dxf"; }

  // Makes a new line source each time, so that the same text can be run again from its first line.
  ConversionOutcome Run(std::u16string_view text) {
    TextLineSource lines(text);
    return RunConversion(lines, options_);
  }

  // Runs `text` and returns the entities of the file written.
  std::vector<Entity> RunEntities(std::u16string_view text) {
    // EXPECT rather than ASSERT, since ASSERT can only return from a void function. After a failed
    // run the file is therefore still read, and further failures may follow from this one.
    EXPECT_EQ(Run(text), ConversionOutcome::kWritten);
    return Entities(ReadFile(options_.OutputPath));
  }

  std::vector<Entity> Points(std::u16string_view text) {
    std::vector<Entity> points;
    // The loop keeps the returned vector alive until it ends, so the points can be moved out of
    // it. They stay in file order, which the tests rely on when they index them.
    for (Entity& e : RunEntities(text)) {
      if (e.Kind == "POINT") points.push_back(std::move(e));
    }
    return points;
  }

  ScratchFolder folder_;
  // Keeps its values between runs within a test, so a row of a table must set again whatever an
  // earlier row changed.
  ConversionOptions options_;
};

// Each golden file is compared with a run on one core and a run on several, so the number of cores
// must not change a byte of the output.
TEST_F(ConversionRunTest, WorkedExampleMatchesGoldenFiles) {
  struct Case {
    bool make_mesh;
    unsigned threads;
    const char* golden;
  } cases[] = {
      {false, 1, "worked_example_mesh_off.dxf"},
      {true, 1, "worked_example_mesh_on.dxf"},
      {false, 2, "worked_example_mesh_off.dxf"},
      {true, 3, "worked_example_mesh_on.dxf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    SCOPED_TRACE(c.threads);
    options_.Choices.MakeMesh = c.make_mesh;
    options_.Process.Cores = c.threads;
    options_.Choices.PitchText = u"50.0";
    // Stops at a failed run, since the file at this path could be the one an earlier row wrote.
    ASSERT_EQ(Run(kWorkedExample), ConversionOutcome::kWritten);
    EXPECT_EQ(ReadFile(options_.OutputPath),
              ReadFile(std::string(PELMORA_TEST_DATA_DIR) + "/" + c.golden));
  }
}

TEST_F(ConversionRunTest, HeaderCheckRefusesAllButTheFixedShape) {
  // Begins with a line break because each row puts its own first two lines before it. Together
  // they make the eight lines needed: seven of header and one point.
  const std::u16string kRest =
      u"\r\nelement vertex 1\r\nproperty float x\r\nproperty float y\r\nproperty float z\r\n"
      u"end_header\r\n1 2 3\r\n";
  struct Case {
    std::u16string text;
    ConversionOutcome outcome;
  } cases[] = {
      {u"", ConversionOutcome::kRefused},
      {u"ply\r\nformat ascii 1.0" + kRest, ConversionOutcome::kWritten},
      {u"PLY\r\nFORMAT ASCII 1.0" + kRest, ConversionOutcome::kWritten},
      {u"pLy\r\nformat ascii 1.0" + kRest, ConversionOutcome::kWritten},
      {u"ply \r\nformat ascii 1.0" + kRest, ConversionOutcome::kRefused},
      {u" ply\r\nformat ascii 1.0" + kRest, ConversionOutcome::kRefused},
      {u"ply\r\nformat binary_little_endian 1.0" + kRest, ConversionOutcome::kRefused},
      {u"ply\r\nformat  ascii 1.0" + kRest, ConversionOutcome::kRefused},
      // Only A-Z are lower-cased: a dotted capital I stays what it is.
      {u"ply\r\nformat \u0130scii 1.0" + kRest, ConversionOutcome::kRefused},
      {u"ply\r\nformat ascii 1.0\r\nelement face 1\r\nproperty float x\r\nproperty float y\r\n"
       u"property float z\r\nend_header\r\n1 2 3\r\n",
       ConversionOutcome::kRefused},
      // A comment line moves end_header to line 7.
      {u"ply\r\nformat ascii 1.0\r\ncomment made by hand\r\nelement vertex 1\r\n"
       u"property float x\r\nproperty float y\r\nproperty float z\r\nend_header\r\n1 2 3\r\n",
       ConversionOutcome::kRefused},
      // Exactly eight lines pass; the seven header lines alone do not.
      {u"ply\r\nformat ascii 1.0\r\nelement vertex 1\r\n\r\n\r\n\r\nEND_HEADER\r\n1 2 3",
       ConversionOutcome::kWritten},
      {u"ply\r\nformat ascii 1.0\r\nelement vertex 1\r\n\r\n\r\n\r\nend_header\r\n",
       ConversionOutcome::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    // Written anew for each row, so that a refused run is checked against known content and not
    // against the output of the row before.
    WriteFile(options_.OutputPath, "old");
    EXPECT_EQ(Run(c.text), c.outcome);
    if (c.outcome == ConversionOutcome::kRefused) {
      EXPECT_EQ(ReadFile(options_.OutputPath), "old");
    }
    // Holds for written and refused runs alike: no temporary file may stay beside the output.
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"out.dxf"});
  }
}

// An unflipped field is copied as text, even when it is no number. A flipped one is read, negated
// and written anew, so 2.500e0 becomes -2.5 and 2.5E+2 becomes -250. X has no flip and keeps its
// text in every row.
TEST_F(ConversionRunTest, PointTextsAreCopiedOrRewrittenWhenFlipped) {
  struct Case {
    std::u16string_view line;
    bool flip_y, flip_z;
    const char *x, *y, *z;
  } cases[] = {
      {u"1.500 2.500e0 3.0", false, false, "1.500", "2.500e0", "3.0"},
      {u"1.500 2.500e0 3.0", true, true, "1.500", "-2.5", "-3"},
      {u"nan word +7", false, false, "nan", "word", "+7"},
      {u"nan word +7", true, true, "nan", "0", "-7"},  // the negated default 0 is written 0
      {u"-0.125,1E-5,2.5E+2", true, true, "-0.125", "-1E-5", "-250"},
      {u"  4\t5 , 6  7 8", true, false, "4", "-5", "6"},
      {u"\"1,5\" 2 3", false, true, "1,5", "2", "-3"},
      // A flip rewrites the full extended reading, not the double: 0.1 has no double's tail.
      {u"0 0.1 0.3", true, true, "0", "-0.1", "-0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.line));
    options_.Choices.FlipY = c.flip_y;
    options_.Choices.FlipZ = c.flip_z;
    const std::vector<Entity> points = Points(Ply({c.line}));
    ASSERT_EQ(points.size(), 1u);
    // Keys are DXF group codes: 8 is the layer, and 10, 20 and 30 are X, Y and Z.
    EXPECT_EQ(points[0]["8"], "0");
    EXPECT_EQ(points[0]["10"], c.x);
    EXPECT_EQ(points[0]["20"], c.y);
    EXPECT_EQ(points[0]["30"], c.z);
  }
}

// Of the seven lines three count: "1 2 3", "3 0 1 2", whose fourth field is dropped, and "1,2,",
// whose last comma opens an empty third field. A semicolon does not separate, so "1;2;3" is a
// single field. Both flips are on by default, hence the -1 for a Z of 1.
TEST_F(ConversionRunTest, EveryBodyLineOfThreeFieldsIsAPoint) {
  // Two fields, a blank line and an empty line add nothing; face lines are points too.
  const std::vector<Entity> points =
      Points(Ply({u"1 2 3", u"1 2", u"   ", u"", u"1;2;3", u"3 0 1 2", u"1,2,"}));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1]["10"], "3");
  EXPECT_EQ(points[1]["20"], "0");
  EXPECT_EQ(points[1]["30"], "-1");
  EXPECT_EQ(points[2]["10"], "1");
  EXPECT_EQ(points[2]["30"], "0");  // the empty third field, flipped

  // end_header in a comment ends the header early: the words that follow are points at 0.
  const std::u16string early =
      u"ply\r\nformat ascii 1.0\r\nelement vertex 1 end_header\r\nproperty float x\r\n"
      u"property float y\r\nproperty float z\r\nend_header\r\n5 6 7\r\n";
  // With the flip on, "float" would be read as a number and come out as 0 instead of being copied.
  options_.Choices.FlipY = false;
  const std::vector<Entity> words = Points(early);
  ASSERT_EQ(words.size(), 4u);  // the second end_header is one field and adds nothing
  EXPECT_EQ(words[0]["10"], "property");
  EXPECT_EQ(words[0]["20"], "float");
  EXPECT_EQ(words[0]["30"], "0");
  EXPECT_EQ(words[3]["10"], "5");
}

TEST_F(ConversionRunTest, NumbersInFilesUseTheFullStopWhateverTheLocale) {
  // The user's comma reads the pitch; fields and the DXF always use the full stop.
  options_.Process.Format.DecimalSeparator = u',';
  // Without the mesh the file holds the point and four more entities, so the fixed indexes below
  // find them.
  options_.Choices.MakeMesh = false;
  options_.Choices.PitchText = u"25,5";
  const std::vector<Entity> entities = RunEntities(Ply({u"1.5 -2.25 3.5"}));
  ASSERT_EQ(entities.size(), 5u);
  EXPECT_EQ(entities[0]["20"], "2.25");
  EXPECT_EQ(entities[0]["30"], "-3.5");
  EXPECT_EQ(entities[1]["20"], "-25.5");  // Y axis: HalfY is one pitch
  EXPECT_EQ(entities[3]["40"], "25.5");   // the circle's radius
  EXPECT_EQ(entities[4]["31"], "-4");     // Level from MaxZ 3.5

  options_.Choices.PitchText = u"25.5";  // not a number with the comma: the pitch is 50
  EXPECT_EQ(RunEntities(Ply({u"1.5 -2.25 3.5"}))[3]["40"], "50");
}

// PitchSeparator, once set, wins over the user's separator: in the last row the comma is the
// user's own, yet "25,5" is read with the full stop, fails, and gives the pitch of 50.
TEST_F(ConversionRunTest, ThePitchIsReadWithTheSeparatorItCarries) {
  // A pitch typed with a full stop by a user whose separator is the comma, and the reverse.
  options_.Choices.MakeMesh = false;
  const struct {
    char16_t user;
    const char16_t* pitch;
    char16_t typed_with;
    const char* radius;
  } cases[] = {{u',', u"25.5", u'.', "25.5"}, {u'.', u"25,5", u',', "25.5"},
               {u',', u"25,5", u'.', "50"}};  // not a number with the full stop
  for (const auto& c : cases) {
    options_.Process.Format.DecimalSeparator = c.user;
    options_.Choices.PitchText = c.pitch;
    options_.Choices.PitchSeparator = c.typed_with;
    EXPECT_EQ(RunEntities(Ply({u"1.5 -2.25 3.5"}))[3]["40"], c.radius);
  }
}

TEST_F(ConversionRunTest, LeavesTheCallersFloatingPointFlagsAsTheyWere) {
  // Starts with no flag raised, so that any flag the run leaves behind shows, even FE_INEXACT.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(Run(kWorkedExample), ConversionOutcome::kWritten);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);

  // The reverse case: a flag raised beforehand must outlast a run that ends in an exception, and
  // the division by the zero pitch must add none of its own.
  std::feraiseexcept(FE_OVERFLOW);
  options_.Choices.PitchText = u"0";
  EXPECT_THROW(Run(kWorkedExample), EZeroDivide);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_OVERFLOW);
  // Clears the flag raised above, so that it does not reach later tests in this process.
  std::feclearexcept(FE_ALL_EXCEPT);
}

// What follows the last dot is replaced if no slash comes after that dot; otherwise .dxf is
// appended. So "/scans.old/room" keeps its folder's dot, and "/scans/.hidden", whose last dot
// begins the name, becomes "/scans/.dxf".
TEST(OutputFileNameTest, TheLastDotOrSlashDecides) {
  const std::pair<const char*, const char*> cases[] = {
      {"/scans/room.ply", "/scans/room.dxf"},
      {"/scans.old/room", "/scans.old/room.dxf"},
      {"room.tar.ply", "room.tar.dxf"},
      {"room.", "room.dxf"},
      {"a.b/c", "a.b/c.dxf"},
      {"", ".dxf"},
      {"C:\\scans\\room.ply", "C:\\scans\\room.dxf"},
      {"/scans/.hidden", "/scans/.dxf"},
      {"/", "/.dxf"},
  };
  for (const auto& [source, output] : cases) {
    EXPECT_EQ(OutputFileName(source), output) << source;
  }
}

TEST(OutcomeMessageTest, EachOutcomeHasItsFixedText) {
  EXPECT_EQ(OutcomeMessage(ConversionOutcome::kRefused), u"対応していないファイル形式です．");
  EXPECT_EQ(OutcomeMessage(ConversionOutcome::kNotWritten),
            u"DXF ファイルが開かれている可能性があります．");
  EXPECT_EQ(OutcomeMessage(ConversionOutcome::kWritten), u"DXF ファイルを作成しました．");
  EXPECT_EQ(OutcomeMessage(ConversionOutcome::kTooManyMeshLines),
            u"メッシュの線が多すぎます．ピッチを大きくしてください．");
  // Pins the closing mark to the full-width full stop U+FF0E, which is easily mistaken for the
  // ideographic one, U+3002.
  EXPECT_EQ(OutcomeMessage(ConversionOutcome::kWritten).back(), u'\uFF0E');
}

}  // namespace
}  // namespace pelmora
