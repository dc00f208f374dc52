// --read KIND: text tables and LAS files converted by the same run as PLY files, each giving the
// DXF of its seven-line text; a reading decided by content for a mixed batch; E57 files read by
// path; LAZ and E57 files and broken inputs refused by name where the reading does not read them,
// with no drawing written and an old one kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/messages/user_texts.h"
#include "tests/cli/cli_runner.h"
#include "tests/conversion/las_fixtures.h"
#include "tests/conversion/ply_fixtures.h"

namespace pelmora::cli_test {
namespace {

using testing::LasFileForTest;
using testing::LasPointForTest;

class CliReadTest : public CliTest {
 protected:
  // A cloud in millimetres about a site origin, as LAS units of 0.001, and its seven-line text
  // written to "seven.ply" with the DXF the window makes of it.
  void SetUp() override {
    CliTest::SetUp();
    std::string lines;
    for (int i = 0; i < 20000; ++i) {
      const LasPointForTest point = {i * 37 % 200001 - 100000, 100000 - i * 11 % 150000,
                                     (i % 2 == 0 ? 1 : -1) * (i * 7919 % 100000)};
      units_.push_back(point);
      std::string words[3];
      for (int axis = 0; axis < 3; ++axis) {
        const long long value = kOrigin[axis] + point[axis];
        std::string digits = std::to_string(value < 0 ? -value : value);
        if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
        digits.insert(digits.size() - 3, ".");
        words[axis] = (value < 0 ? "-" : "") + digits;
      }
      lines += words[0] + " " + words[1] + " " + words[2] + "\n";
    }
    xyz_ = lines;
    WriteBytes(Path("seven.ply"),
               "ply\nformat ascii 1.0\nelement vertex 20000\n"
               "property float x\nproperty float y\nproperty float z\n"
               "end_header\n" +
                   lines);
    want_ = ConvertInMemory(Path("seven.ply"), DefaultCliOptions());
  }

  LasFileForTest Las(unsigned minor, unsigned format) const {
    LasFileForTest las;
    las.VersionMinor = minor;
    las.PointFormat = format;
    for (int axis = 0; axis < 3; ++axis) las.Offset[axis] = kOrigin[axis] / 1000.0;
    las.Points = units_;
    return las;
  }

  static constexpr long long kOrigin[3] = {5000000, -4100000, 50000};
  std::vector<LasPointForTest> units_;
  std::string xyz_;   // the cloud's lines "x y z"
  std::string want_;  // the DXF of its seven-line text
};

TEST_F(CliReadTest, EveryReadingGivesTheDxfOfTheSevenLineText) {
  std::string semicolons = "X;Y;Z\r\n";
  for (char c : xyz_) {
    semicolons += c == ' ' ? ';' : c == '.' ? ',' : c;
  }
  LasFileForTest las14 = Las(4, 6);
  las14.ExtraBytes = 4;
  las14.ExtendedRecords = {{"LASF_Projection", 2112, "PROJCS[\"site\"]"}};
  // As PowerShell's Out-File writes it (UTF-16 LE, CR LF), and with old Mac OS line ends.
  std::string utf16 = "\xFF\xFE";
  std::string cr_alone;
  for (const char c : "X Y Z\n" + xyz_) {
    for (const char unit : c == '\n' ? std::string("\r\n") : std::string(1, c)) {
      utf16 += unit;
      utf16 += '\0';
    }
    cr_alone += c == '\n' ? '\r' : c;
  }
  WriteBytes(Path("cloud.xyz"), xyz_);
  WriteBytes(Path("cloud.csv"), semicolons);
  WriteBytes(Path("cloud16.txt"), utf16);
  WriteBytes(Path("cloudcr.xyz"), cr_alone);
  WriteBytes(Path("cloud12.las"), Las(2, 1).Bytes());
  WriteBytes(Path("cloud14.las"), las14.Bytes());
  const struct {
    const char* input;
    const char* kind;
  } files[] = {{"cloud.xyz", "table"},   {"cloud.csv", "table"}, {"cloud16.txt", "table"},
               {"cloudcr.xyz", "table"}, {"cloud12.las", "las"}, {"cloud14.las", "las"},
               {"seven.ply", "ply"}};
  std::vector<std::string> batch = {"--read", "any", "-j", "2"};
  for (const auto& file : files) {
    SCOPED_TRACE(file.input);
    batch.push_back(Path(file.input).string());
    for (const char* jobs : {"1", "3"}) {
      const CliRun run = RunCli({"--read", file.kind, "-j", jobs, "-o", Path("one.dxf").string(),
                                 Path(file.input).string()});
      EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
      EXPECT_EQ(run.Out, ResultLine(Path(file.input), texts::kDxfWritten));
      EXPECT_EQ(run.Err, "");
      EXPECT_TRUE(SameBytes(ReadBytes(Path("one.dxf")), want_));
    }
  }
  // All at once, each read as its content says.
  const CliRun run = RunCli(batch);
  EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
  for (const auto& file : files) {
    EXPECT_TRUE(SameBytes(ReadBytes(OutputFileName(Path(file.input).string())), want_))
        << file.input;
  }
  // Through standard input, which is read only once.
  for (const char* input : {"cloud.csv", "cloud16.txt", "cloud14.las"}) {
    SCOPED_TRACE(input);
    const CliRun piped =
        RunCli({"--read", "any", "-o", Path("piped.dxf").string(), "-"}, {}, Path(input));
    EXPECT_EQ(piped.ExitStatus, 0) << piped.Err;
    EXPECT_TRUE(SameBytes(ReadBytes(Path("piped.dxf")), want_));
  }
}

TEST_F(CliReadTest, RefusedInputsSayWhyAndLeaveTheOldDrawing) {
  LasFileForTest laz = Las(2, 1);
  laz.FormatBits = 0x80;
  std::string cut = Las(2, 1).Bytes();
  cut.resize(cut.size() - 30);
  WriteBytes(Path("scan.laz"), laz.Bytes());
  WriteBytes(Path("cut.las"), cut);
  WriteBytes(Path("scan.las"), Las(2, 1).Bytes());
  WriteBytes(Path("scan.e57"), std::string("ASTM-E57\x01\x00\x00\x00", 12) + std::string(64, 'e'));
  WriteBytes(Path("short.xyz"), "1 2 3\n4 5 6\n7 8\n");
  WriteBytes(Path("sound.e57"),
             ReadBytes(std::string(PELMORA_TEST_DATA_DIR) + "/e57/tinyCartesianFloatRgb.e57"));
  const std::string laz_japanese =
      "LAZ ファイル（圧縮された LAS）です．--read laz または --read any で変換してください.";
  const std::string laz_english =
      "this is a LAZ file (compressed LAS): convert it with --read laz or --read any.";
  const std::string e57_cut_japanese =
      "E57 ファイル: ファイルの大きさ 76 バイトが 1024 バイトのページの倍数ではありません.";
  const std::string e57_cut_english =
      "E57 file: the file's size, 76 bytes, is not a whole number of 1024-byte pages.";
  const struct {
    const char* kind;
    const char* input;
    // Under a Japanese locale (which needs no installed locale: no text of the system's is in
    // these lines); a result line ends as the window's error box ends a message, with "." after
    // a Japanese full stop too.
    std::string japanese;
    std::string english;  // under an English one, and under C
  } rows[] = {
      {"las", "scan.laz", laz_japanese, laz_english},
      // Read as LAZ, a point format that says "compressed" with no LASzip record.
      {"any", "scan.laz",
       "LAZ: 点データ形式が圧縮を示していますが，LASzip のレコードがありません.",
       "LAZ: its point data format marks compressed points, but it has no LASzip record."},
      {"laz", "scan.laz",
       "LAZ: 点データ形式が圧縮を示していますが，LASzip のレコードがありません.",
       "LAZ: its point data format marks compressed points, but it has no LASzip record."},
      {"table", "scan.laz", laz_japanese, laz_english},
      {"table", "scan.las",
       "LAS ファイルはテキストの表としては読み込めません．--read las または --read any "
       "で変換してください.",
       "this is a LAS file, which is not read as a text table: convert it with --read las or "
       "--read any."},
      {"las", "scan.e57", "LAS ヘッダー: ファイルが \"LASF\" で始まっていません.",
       "LAS header: the file does not begin with \"LASF\"."},
      // Read as E57 first, by every reading that reads it or names it: this one is cut short.
      {"table", "scan.e57", e57_cut_japanese, e57_cut_english},
      {"any", "scan.e57", e57_cut_japanese, e57_cut_english},
      {"e57", "scan.e57", e57_cut_japanese, e57_cut_english},
      {"table", "sound.e57",
       "E57 ファイルはテキストの表としては読み込めません．--read e57 または --read any "
       "で変換してください.",
       "this is an E57 file, which is not read as a text table: convert it with --read e57 or "
       "--read any."},
      {"las", "cut.las",
       "LAS の点データの途中でファイルが終わっています（20000 個のうち 19998 個を読みました）.",
       "LAS points: the file ends early, after 19998 of 20000 points."},
      {"any", "short.xyz", "3 行目: 3 列目（z）に値がありません.",
       "line 3: no value in column 3 (z)."},
      {"las", "short.xyz", "LAS ヘッダー: ファイルが \"LASF\" で始まっていません.",
       "LAS header: the file does not begin with \"LASF\"."},
  };
  for (const auto& row : rows) {
    for (const char* locale : {"LC_ALL=ja_JP.UTF-8", "LC_ALL=en_US.UTF-8", "LC_ALL=C"}) {
      const bool english = std::string_view(locale) != "LC_ALL=ja_JP.UTF-8";
      SCOPED_TRACE(std::string(row.kind) + " " + row.input + " under " + locale);
      WriteBytes(Path("out.dxf"), "old drawing");
      const CliRun run =
          RunCli({"--read", row.kind, "-o", Path("out.dxf").string(), Path(row.input).string()},
                 {locale, "LANGUAGE="});
      EXPECT_EQ(run.ExitStatus, 1);
      EXPECT_EQ(run.Out, "");
      EXPECT_EQ(run.Err, "pelmora-cli: " + Path(row.input).string() + ": " +
                             (english ? row.english : row.japanese) + "\n");
      EXPECT_EQ(ReadBytes(Path("out.dxf")), "old drawing");
    }
  }
}

TEST_F(CliReadTest, ATablesVerticesThatAreNotNumbersAreLeftOutAndCounted) {
  WriteBytes(Path("holes.xyz"), "nan 1 2\n" + xyz_ + "1 -inf 2\n1.8e+308 1 2\n1 1e400 2\n");
  const CliRun run =
      RunCli({"--read", "table", Path("holes.xyz").string()}, {"LC_ALL=en_US.UTF-8", "LANGUAGE="});
  EXPECT_EQ(run.ExitStatus, 0) << run.Err;
  EXPECT_EQ(run.Err, "pelmora-cli: " + Path("holes.xyz").string() +
                         ": 4 vertices with a coordinate that is not a number were left out\n");
  EXPECT_TRUE(SameBytes(ReadBytes(Path("holes.dxf")), want_));
}

// An E57 file of the test set, read by its path with --read e57 and --read any: every point the
// file keeps is a POINT of the drawing; through standard input it is refused, the old drawing
// kept.
TEST_F(CliReadTest, AnE57FileIsReadByItsPathAndNotFromStandardInput) {
  const std::string data = std::string(PELMORA_TEST_DATA_DIR) + "/e57/";
  const struct {
    const char* file;
    std::size_t kept;
    const char* left_out;  // standard error
  } files[] = {
      {"tinyCartesianFloatRgb.e57", 2090, ""},
      {"cartesian_invalid_state_single.e57", 1,
       ": 2 vertices with a coordinate that is not a number were left out\n"},
  };
  for (const auto& file : files) {
    WriteBytes(Path(file.file), ReadBytes(data + file.file));
    for (const char* kind : {"e57", "any"}) {
      SCOPED_TRACE(std::string(file.file) + " " + kind);
      const CliRun run =
          RunCli({"--read", kind, "-o", Path("out.dxf").string(), Path(file.file).string()},
                 {"LC_ALL=en_US.UTF-8", "LANGUAGE="});
      EXPECT_EQ(run.ExitStatus, 0) << run.Err;
      EXPECT_EQ(run.Out, Path(file.file).string() + ": The DXF file has been created.\n");
      EXPECT_EQ(run.Err,
                *file.left_out ? "pelmora-cli: " + Path(file.file).string() + file.left_out : "");
      const std::string dxf = ReadBytes(Path("out.dxf"));
      std::size_t points = 0;
      for (std::size_t at = dxf.find("\r\nPOINT\r\n"); at != std::string::npos;
           at = dxf.find("\r\nPOINT\r\n", at + 1)) {
        ++points;
      }
      EXPECT_EQ(points, file.kept);
    }
  }

  // Standard input, a regular file or a pipe, has no path to read the file's pages by.
  WriteBytes(Path("out.dxf"), "old drawing");
  const std::string no_pipe =
      "pelmora-cli: -: an E57 file cannot be read from standard input or a pipe: save it as a "
      "file first.\n";
  for (const char* kind : {"e57", "any"}) {
    SCOPED_TRACE(kind);
    const CliRun run =
        RunCli({"--read", kind, "-o", Path("out.dxf").string(), "-"},
               {"LC_ALL=en_US.UTF-8", "LANGUAGE="}, Path("tinyCartesianFloatRgb.e57"));
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Err, no_pipe);
    EXPECT_EQ(ReadBytes(Path("out.dxf")), "old drawing");
  }
}

}  // namespace
}  // namespace pelmora::cli_test
