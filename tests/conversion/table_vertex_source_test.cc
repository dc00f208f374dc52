// Text tables read as the vertices of a seven-line ASCII cloud: every separator, header and
// comment a surveyor's export has gives the file's own words, a decimal comma made a point, the
// DXF of the seven-line text of them, and a line that is not a table line an error naming it.
#include "conversion/readers/table/table_vertex_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "conversion/numbers/number_word.h"
#include "conversion/readers/table/table_fields.h"
#include "tests/conversion/in_language.h"
#include "tests/conversion/run_test_support.h"
#include "tests/conversion/vertex_source_test_support.h"

namespace pelmora {
namespace {

using testing::ConvertSource;
using testing::ConvertText;
using testing::ScratchFolder;
using testing::VertexLinesOf;
using testing::WriteFile;

std::string LinesOfTable(const ScratchFolder& folder, const std::string& bytes,
                         std::size_t block_size = ByteStream::kDefaultBlockSize) {
  WriteFile(folder / "t.xyz", bytes);
  TableVertexSource source(folder / "t.xyz", block_size);
  return VertexLinesOf(source);
}

TEST(TableVertexSourceTest, SplitsFieldsAtBlanksAndOneSeparator) {
  const struct {
    const char* line;
    char separator;
    std::vector<std::string> fields;
  } rows[] = {
      {" 1.5, 2 ,,x y", ',', {"1.5", "2", "", "x", "y"}},
      {"1\t\t2   3 ", ',', {"1", "2", "3"}},
      {",1,", ',', {"", "1", ""}},
      {"1,5;2,25 ; ;3", ';', {"1,5", "2,25", "", "3"}},
      {"", ',', {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    TableFieldCursor cursor(row.line, row.separator);
    std::vector<std::string> fields;
    std::string_view field;
    while (cursor.Next(field)) fields.emplace_back(field);
    EXPECT_EQ(fields, row.fields);
  }
}

// The cursor tells a decimal number as the number words of every text reader do, and a scaled
// decimal only by its own text: every word of up to six characters from the bytes numbers are
// made of, and some others, in both kinds of table (a ";" table's decimal comma taken as a
// point).
TEST(TableVertexSourceTest, TellsADecimalNumberAsIsDecimalWordDoes) {
  const std::string alphabet = "0.-+eE1x";
  std::vector<std::string> words = {"", "nan", "-Infinity", "1e5x", "\x80"};
  for (std::size_t length = 1; length <= 6; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= alphabet.size();
    for (std::size_t n = 0; n < combinations; ++n) {
      std::string word;
      for (std::size_t rest = n, i = 0; i < length; ++i, rest /= alphabet.size()) {
        word += alphabet[rest % alphabet.size()];
      }
      words.push_back(word);
    }
  }
  for (const std::string& word : words) {
    for (const char separator : {',', ';'}) {
      std::string line = word;
      if (separator == ';') std::replace(line.begin(), line.end(), '.', ',');
      const std::string fields = line + separator + "7";  // the cursor reads it in place
      TableFieldCursor cursor(fields, separator);
      std::string_view field;
      ASSERT_TRUE(cursor.Next(field));
      ASSERT_EQ(field, line);
      EXPECT_EQ(cursor.FieldIsDecimal(), IsDecimalWord(word)) << word << " " << separator;
      // A field taken as a scaled decimal is one whose text is that decimal's own.
      if (cursor.FieldIsScaled()) {
        char text[kMaxCoordinateText];
        ShortestTextParts parts;
        EXPECT_EQ(std::string(text, WriteFieldText(cursor.FieldDecimal(), text, parts)), word);
      }
    }
  }
}

// `text` as UTF-16 bytes after their byte-order mark, little- or big-endian.
std::string Utf16(std::u16string_view text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

TEST(TableVertexSourceTest, HandsOutTheFileWordsOfEveryKindOfTable) {
  // As PowerShell's Out-File writes a table: UTF-16 with CR LF, here with a comment beyond the
  // Basic Multilingual Plane.
  const std::u16string powershell = u"# 測点 \U0001F4CD\r\nX Y Z\r\n1.5 -2 3e2\r\n4 5 6\r\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* lines;
  } rows[] = {
      {"blanks", "1.5 -2 3e2\n4 5 6\n", "1.5 -2 3e2\n4 5 6\n"},
      {"tabs, with colour", "1.5\t-2\t3e2\t255\t0\t0\n4\t5\t6\t1\t2\t3\n", "1.5 -2 3e2\n4 5 6\n"},
      {"commas", "1.5,-2,3e2,0.5\n4,5,6,0.25\n", "1.5 -2 3e2\n4 5 6\n"},
      {"commas and blanks", "1.5, -2 , 3e2\n 4 ,5,  6\n", "1.5 -2 3e2\n4 5 6\n"},
      {"semicolons, decimal comma", "1,5;-2;3e2;0,5\n4;5,25;6,125\n", "1.5 -2 3e2\n4 5.25 6.125\n"},
      {"header", "x y z intensity\n1.5 -2 3e2 7\n4 5 6 7\n", "1.5 -2 3e2\n4 5 6\n"},
      {"header in another order", "Z,Y,X\n3,2,1\n", "1 2 3\n"},
      {"comment header", "//X,Y,Z,Rf,Gf,Bf\n1,2,3,0.1,0.2,0.3\n", "1 2 3\n"},
      {"quoted header, decimal comma", "\"id\";\"x\";\"y\";\"z\"\nA;1,5;2;3\n", "1.5 2 3\n"},
      {"header after other columns", "name id x y z\np7 7 1 2 3\n", "1 2 3\n"},
      {"PTS", "2\n1 2 3 -1200 10 20 30\n4 5 6 -900 1 2 3\n", "1 2 3\n4 5 6\n"},
      {"CloudCompare's titles and count", "//X,Y,Z,R,G,B\n2\n1,2,3,9,9,9\n4,5,6,9,9,9\n",
       "1 2 3\n4 5 6\n"},
      {"a count after a header and a blank line", "\xEF\xBB\xBFz y x\n\n 12 \n3 2 1\n", "1 2 3\n"},
      {"comments, blank lines, CR LF, a mark",
       "\xEF\xBB\xBF# exported\r\n\r\n  1 2 3 \r\n// a note\r\n#4 5 6\r\n\t\r\n7 8 9",
       "1 2 3\n7 8 9\n"},
      {"CR alone", "x y z\r1.5 -2 3e2\r\r4 5 6\r", "1.5 -2 3e2\n4 5 6\n"},
      {"CR, LF and CR LF mixed", "1.5 -2 3e2\r\n\r4 5 6\n7 8 9", "1.5 -2 3e2\n4 5 6\n7 8 9\n"},
      {"UTF-16 little-endian", Utf16(powershell, true), "1.5 -2 3e2\n4 5 6\n"},
      {"UTF-16 big-endian, CR alone", Utf16(u"1,5;2;3\r4;5;6", false), "1.5 2 3\n4 5 6\n"},
      {"signs and forms of numbers", "+1 -.5 5.\n1E+3 -0e-0 00012\n",
       "+1 -.5 5.\n1E+3 -0e-0 00012\n"},
  };
  ScratchFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LinesOfTable(folder, row.bytes), row.lines);
    // Reads cut lines anywhere.
    EXPECT_EQ(LinesOfTable(folder, row.bytes, 3), row.lines);
  }
}

// A number beyond the doubles is left out as "inf" is, where the run would end the whole file
// with an overflow; the largest double and anything below it stay.
TEST(TableVertexSourceTest, LeavesOutAndCountsVerticesThatAreNotFinite) {
  const std::string beyond(310, '9');
  const struct {
    const char* name;
    std::string bytes;
    const char* lines;
    std::uint64_t left_out;
  } rows[] = {
      {"nan and inf", "1 2 3\nnan 2 3\n4 -INF 6\n7 8 +Infinity\n9 9 9 nan\n", "1 2 3\n9 9 9\n", 3},
      {"beyond the doubles", "1 2 3\n1.8e+308 1 2\n1 1e400 2\n1 2 -1e5000\n4 5 6\n",
       "1 2 3\n4 5 6\n", 3},
      {"hundreds of digits", "1 2 " + beyond + "\n1 2 3\n", "1 2 3\n", 1},
      {"the largest double and the least beyond it",
       "1.7976931348623157e308 0 0\n1.797693134862315808e308 0 0\n1e-400 0 0\n",
       "1.7976931348623157e308 0 0\n1e-400 0 0\n", 1},
      {"a decimal comma", "1,8e308;1;2\n1,5;2;3e1\n", "1.5 2 3e1\n", 1},
      {"a column passed over", "x y z i\n1 2 3 1e400\n", "1 2 3\n", 0},
  };
  ScratchFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(folder / "n.xyz", row.bytes);
    TableVertexSource source(folder / "n.xyz");
    EXPECT_EQ(VertexLinesOf(source), row.lines);
    EXPECT_EQ(source.LeftOut(), row.left_out);
  }
}

TEST(TableVertexSourceTest, ALineThatIsNotATableLineIsAnErrorNamingIt) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the messages below
  const struct {
    std::string bytes;
    const char* lines;  // handed out before the error
    const char* error;
  } rows[] = {
      {"1 2 3\n4 5\n", "1 2 3\n", "line 2: no value in column 3 (z)."},
      {"1,2,,4\n", "", "line 1: no value in column 3 (z)."},
      {"1,,2,3\n", "", "line 1: no value in column 2 (y)."},
      {"1 2 3\r4 5\r", "1 2 3\n", "line 2: no value in column 3 (z)."},
      {Utf16(u"1 2 3\r\n\r\nabc 1 2\r\n", true), "1 2 3\n",
       "line 3: \"abc\" in column 1 (x) is not a number."},
      {Utf16(u"1 2 \uFF13\n", false), "", "line 1: \"\uFF13\" in column 3 (z) is not a number."},
      {Utf16(u"1 2 3\n" + std::u16string((std::size_t{1} << 20) + 1, u'7'), true), "1 2 3\n",
       "line 2: the line is too long for a table."},
      {"\xFF\xFE"
       "1",
       "", "no line of the file holds x, y and z: it is not a table of points."},
      {"//X,Y,Z\n2\n3\n1,2,3\n", "", "line 3: no value in column 2 (y)."},
      {"1 2 3\n2\n", "1 2 3\n", "line 2: no value in column 2 (y)."},
      {"x y z\n1 2 3\n4 5 6 7\n2\n", "1 2 3\n4 5 6\n", "line 4: no value in column 2 (y)."},
      {"a b x y z\n1 2 3 4\n", "", "line 2: no value in column 5 (z)."},
      {"1 2 abc\n", "", "line 1: \"abc\" in column 3 (z) is not a number."},
      {"1 2 0x10\n", "", "line 1: \"0x10\" in column 3 (z) is not a number."},
      {"x y z\n1 2 3\nx y z\n", "1 2 3\n", "line 3: \"x\" in column 1 (x) is not a number."},
      {"Easting Northing Height\n1 2 3\n", "",
       "line 1: \"Easting\" in column 1 (x) is not a number."},
      {"1;2;3\n1,5,0;2;3\n", "1 2 3\n", "line 2: \"1,5,0\" in column 1 (x) is not a number."},
      {"1.5,2,3\n1;2;3\n", "1.5 2 3\n", "line 2: \"1;2;3\" in column 1 (x) is not a number."},
      {"hello, world\n", "", "line 1: \"hello\" in column 1 (x) is not a number."},
      {"1 2 3\n" + std::string(std::size_t{1} << 21, '7') + "\n", "1 2 3\n",
       "line 2: the line is too long for a table."},
      {"12\n", "", "no line of the file holds x, y and z: it is not a table of points."},
      {"", "", "no line of the file holds x, y and z: it is not a table of points."},
      {"# x y z\n\n//X Y Z\n", "",
       "no line of the file holds x, y and z: it is not a table of points."},
  };
  ScratchFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    EXPECT_EQ(LinesOfTable(folder, row.bytes), std::string(row.lines) + row.error);
    // The run ends in the error and writes nothing.
    TableVertexSource source(folder / "t.xyz");
    EXPECT_EQ(ConvertSource(source, folder, 2), row.error);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.xyz"});
  }
}

// A large table cut into blocks anywhere, read by the run's workers too: the DXF of the
// seven-line text of its words, a decimal comma made a point, flipped or not. Its decimals have
// from 1 to 3 decimals; now and then a coordinate of another form (a negative zero, a power of
// ten) makes a block of them texts.
TEST(TableVertexSourceTest, GivesTheDxfOfItsSevenLineText) {
  std::string table = "X;Y;Z;Intensity\n";
  std::string lines;
  for (int i = 0; i < 30000; ++i) {
    const std::string x = std::to_string(5000 + i / 7) + "," + std::to_string(i % 900 + 1);
    const std::string y = "-" + std::to_string(i % 4000) + "," + std::to_string(i % 10);
    const std::string z = i % 5000 == 4321 ? std::to_string(i % 300) + "e-" + std::to_string(i % 4)
                                           : std::to_string(i % 300) + "," + std::to_string(i % 7);
    table += x + ";" + y + ";" + z + ";" + std::to_string(i % 65536) + "\r\n";
    lines += x.substr(0, x.find(',')) + "." + x.substr(x.find(',') + 1) + " ";
    lines += y.substr(0, y.find(',')) + "." + y.substr(y.find(',') + 1) + " ";
    lines += z.find(',') == std::string::npos
                 ? z + "\n"
                 : z.substr(0, z.find(',')) + "." + z.substr(z.find(',') + 1) + "\n";
  }
  ScratchFolder folder;
  WriteFile(folder / "cloud.csv", table);
  for (const bool flip : {true, false}) {
    const std::string want = ConvertText(testing::SevenLineText(30000, lines), folder, 1, flip);
    ASSERT_EQ(want.substr(0, 3), "  0");
    for (const unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(threads);
      TableVertexSource source(folder / "cloud.csv", 4093);
      EXPECT_TRUE(ConvertSource(source, folder, threads, flip) == want);
    }
  }
}

// Past its first block a table's lines are cut and read on the run's workers: comments, blank
// lines, vertices left out, decimal commas, texts and a line that breaks the table give there
// what one thread gives, the error's line number and the vertices left out before it included,
// whatever ends the lines (a CR alone before an LF ends a blank line of its own).
TEST(TableVertexSourceTest, LinesReadOnTheWorkersGiveWhatOneThreadGives) {
  const testing::InLanguage english(texts::Language::kEnglish);
  auto table = [](const char* separator, const char* point, const char* end, int broken_line) {
    std::string bytes = std::string("x") + separator + "y" + separator + "z" + end;
    for (int line = 2; line <= 40000; ++line) {
      if (line == broken_line) {
        bytes += std::string("1") + separator + "2" + end;
      } else if (line % 1000 == 0) {
        bytes += std::string("# a note") + end;
      } else if (line % 1001 == 0) {
        bytes += end;
      } else if (line % 1003 == 0) {
        bytes += std::string("  // X Y Z") + end;
      } else if (line % 97 == 0) {
        bytes += std::string(line % 2 ? "nan" : "-Inf") + separator + "1" + separator + "2" + end;
      } else {
        const std::string z = line % 5003 == 0 ? "25e-3" : std::to_string(line % 300) + point + "5";
        bytes += std::to_string(line) + point + std::to_string(line % 13) + separator + "-" +
                 std::to_string(line % 4000) + separator + " " + z + end;
      }
    }
    return bytes;
  };
  ScratchFolder folder;
  for (const int broken_line : {0, 31234}) {
    for (const auto& [separator, point, end] :
         {std::tuple{";", ",", "\r\n"}, std::tuple{" ", ".", "\r"}, std::tuple{",", ".", "\n"},
          std::tuple{" ", ".", "\r\r\n"}}) {
      SCOPED_TRACE(std::string(separator) + std::to_string(broken_line));
      WriteFile(folder / "t.csv", table(separator, point, end, broken_line));
      TableVertexSource alone(folder / "t.csv", 4093);
      const std::string want = ConvertSource(alone, folder, 1);
      EXPECT_EQ(want.substr(0, 3), broken_line == 0 ? "  0" : "lin");
      for (const unsigned threads : {2u, 4u}) {
        TableVertexSource source(folder / "t.csv", 4093);
        EXPECT_TRUE(ConvertSource(source, folder, threads) == want) << threads;
        EXPECT_EQ(source.LeftOut(), alone.LeftOut()) << threads;
      }
    }
  }
}

}  // namespace
}  // namespace pelmora
