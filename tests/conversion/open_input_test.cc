// The door every input goes through: one cloud as ASCII PLY, as every kind of text table and as
// LAS gives the DXF of its seven-line text, whether its reading is named or decided by content;
// what each reading makes of every kind of file, LAZ refused by name but where the reading is
// decided by content, E57 read by its reader wherever a reading names it; and a pipe, which is
// read only once, read as its file is.
#include "conversion/readers/open_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/conversion/in_language.h"
#include "tests/conversion/las_fixtures.h"
#include "tests/conversion/ply_fixtures.h"
#include "tests/conversion/run_test_support.h"
#include "tests/conversion/vertex_source_test_support.h"

namespace pelmora {
namespace {

using testing::ConvertSource;
using testing::ScratchFolder;
using testing::WriteFile;

constexpr int kCodePage = 1252;

// The DXF of what the door opens, or the message of the outcome or error.
std::string ConvertOpened(const std::string& path, Reading reading, const ScratchFolder& folder,
                          unsigned threads) {
  try {
    std::unique_ptr<OpenedInput> input = OpenInput(path, reading, kCodePage);
    if (LineSource* lines = input->Lines()) return ConvertSource(*lines, folder, threads);
    if (VertexSource* vertices = input->Vertices()) {
      return ConvertSource(*vertices, folder, threads);
    }
    return ToUtf8(OutcomeMessage(ConversionOutcome::kRefused));
  } catch (const Exception& error) {
    return error.what();
  }
}

// What the door makes of a file: "lines", "vertices" with the vertex lines a reader hands out,
// the refusal's message, or the error's.
std::string Opened(const std::string& path, Reading reading) {
  try {
    std::unique_ptr<OpenedInput> input = OpenInput(path, reading, kCodePage);
    if (input->Lines()) return "lines";
    if (VertexSource* vertices = input->Vertices()) {
      return "vertices: " + testing::VertexLinesOf(*vertices);
    }
    return ToUtf8(OutcomeMessage(ConversionOutcome::kRefused));
  } catch (const Exception& error) {
    return error.what();
  }
}

// A cloud in millimetres about a site origin, as its coordinates' texts.
struct Cloud {
  std::vector<testing::LasPointForTest> Units;  // of 0.001
  std::vector<std::array<std::string, 3>> Words;
};

Cloud MakeCloud(std::size_t count) {
  const std::int64_t origin[3] = {5000000, -4100000, 50000};  // 5000, -4100 and 50 metres
  Cloud cloud;
  for (std::size_t i = 0; i < count; ++i) {
    const auto t = static_cast<std::int32_t>(i);
    const testing::LasPointForTest point = {t * 37 % 200001 - 100000, 100000 - t * 11 % 150000,
                                            (t % 2 == 0 ? 1 : -1) * (t * 7919 % 100000)};
    std::array<std::string, 3> words;
    for (int axis = 0; axis < 3; ++axis) {
      const std::int64_t units = origin[axis] + point[axis];
      std::string digits = std::to_string(units < 0 ? -units : units);
      if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
      digits.insert(digits.size() - 3, ".");
      words[axis] = (units < 0 ? "-" : "") + digits;
    }
    cloud.Units.push_back(point);
    cloud.Words.push_back(words);
  }
  return cloud;
}

// The cloud's lines, each "<before>x<between>y<between>z<after>", the decimal point as given.
std::string Table(const Cloud& cloud, const std::string& before, const std::string& between,
                  const std::string& after, char point = '.') {
  std::string text;
  for (const auto& words : cloud.Words) {
    std::string line = before + words[0] + between + words[1] + between + words[2] + after;
    for (std::size_t at = 0; point != '.' && (at = line.find('.', at)) != std::string::npos;) {
      line[at] = point;
    }
    text += line;
  }
  return text;
}

TEST(OpenInputTest, OneCloudInEveryFormatGivesTheDxfOfItsSevenLineText) {
  const Cloud cloud = MakeCloud(20000);
  const std::string count = std::to_string(cloud.Words.size());
  testing::LasFileForTest las12;
  las12.PointFormat = 1;
  las12.Offset[0] = 5000;
  las12.Offset[1] = -4100;
  las12.Offset[2] = 50;
  las12.Points = cloud.Units;
  testing::LasFileForTest las14 = las12;
  las14.VersionMinor = 4;
  las14.PointFormat = 6;
  las14.ExtraBytes = 3;
  las14.LegacyCount = false;
  las14.Records = {{"LASF_Spec", 4, std::string(192, '\0')}};
  las14.ExtendedRecords = {{"LASF_Projection", 2112, "PROJCS[\"a site grid\"]"}};

  const std::string seven_lines =
      testing::SevenLineText(cloud.Words.size(), Table(cloud, "", " ", "\n"));
  const struct {
    const char* name;
    std::string bytes;
    Reading named;  // the reading that names the format
  } files[] = {
      {"seven-line ASCII PLY", seven_lines, Reading::kWindow},
      {"ASCII PLY of a scanner",
       "ply\nformat ascii 1.0\ncomment site grid\nelement vertex " + count +
           "\nproperty double x\nproperty double y\nproperty double z\nproperty uchar i\n"
           "end_header\n" +
           Table(cloud, "", " ", " 7\n"),
       Reading::kAnyPly},
      {"XYZ, blanks", Table(cloud, "", " ", "\n"), Reading::kTable},
      {"XYZ, commas, header", "X,Y,Z,Intensity\r\n" + Table(cloud, "", ",", ",255\r\n"),
       Reading::kTable},
      {"XYZ, tabs", Table(cloud, "\t", "\t", "\t0.5\t0.25\n"), Reading::kTable},
      {"CSV, semicolons and decimal commas", "x;y;z\n" + Table(cloud, "", ";", ";1,5\n", ','),
       Reading::kTable},
      {"PTS", count + "\n" + Table(cloud, "", " ", " -1024 200 180 160\n"), Reading::kTable},
      {"comment header", "//X Y Z R G B\n" + Table(cloud, "", " ", " 1 2 3\n"), Reading::kTable},
      {"LAS 1.2, format 1", las12.Bytes(), Reading::kLas},
      {"LAS 1.4, format 6, extra bytes, extended record", las14.Bytes(), Reading::kLas},
  };
  ScratchFolder folder;
  const std::string want = testing::ConvertText(seven_lines, folder, 3);
  ASSERT_EQ(want.substr(0, 3), "  0");
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    WriteFile(folder / "cloud", file.bytes);
    for (const Reading reading : {file.named, Reading::kAny}) {
      EXPECT_TRUE(ConvertOpened(folder / "cloud", reading, folder, 3) == want);
    }
  }
}

// Files of every kind, and what each reading makes of them.
struct DoorCase {
  const char* name;
  std::string bytes;
};

std::vector<DoorCase> DoorCases() {
  testing::LasFileForTest las;
  las.Points = {{1, 2, 3}};
  testing::LasFileForTest laz = las;
  laz.FormatBits = 0x80;
  return {
      {"seven-line PLY",
       "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n1 2 3\n"},
      {"binary PLY", testing::ScannerPly<float>(
                         {{1, 2, 3}}, testing::PlyEncodingForTest::kLittleEndian, "float")},
      {"broken PLY", "ply\nformat ascii 2.0\nelement vertex 1\nend_header\n"},
      {"upper-case PLY", "PLY\nformat binary_little_endian 1.0\nend_header\n"},
      {"table", "x y z\n1.5 2 3\n"},
      {"table with a mark",
       "\xEF\xBB\xBF"
       "1,5;2;3\n"},
      {"LAS", las.Bytes()},
      {"LAZ", laz.Bytes()},
      {"E57", "ASTM-E57\x01\x00\x00\x00" + std::string(40, '\0')},
  };
}

TEST(OpenInputTest, EachReadingOpensWhatItReads) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the messages below
  const std::string refused = ToUtf8(OutcomeMessage(ConversionOutcome::kRefused));
  // Read by the E57 reader, which finds this one cut short.
  const std::string e57 =
      "E57 file: the file's size, 49 bytes, is not a whole number of 1024-byte pages.";
  const std::string laz =
      "this is a LAZ file (compressed LAS): convert it with --read laz or --read any.";
  const std::string no_las = "LAS header: the file does not begin with \"LASF\".";
  const std::string las_not_a_table =
      "this is a LAS file, which is not read as a text table: convert it with --read las or "
      "--read any.";
  // kAny reads a LAZ file as LAZ, and this one has no LASzip record.
  const std::string no_laszip_record =
      "LAZ: its point data format marks compressed points, but it has no LASzip record";
  const std::string bad_ply =
      "PLY header, line 2: the format \"ascii 2.0\" is not \"ascii 1.0\", "
      "\"binary_little_endian 1.0\" or \"binary_big_endian 1.0\".";
  // For each case: kWindow, kAnyPly, kTable, kLas, kAny. A table's lines are read, and found
  // wrong, once its vertices are.
  const std::vector<std::vector<std::string>> expected = {
      {"lines", "lines", "vertices: line 1: \"ply\" in column 1 (x) is not a number.", no_las,
       "lines"},
      {"lines", "vertices: 1 2 3\n", "", no_las, "vertices: 1 2 3\n"},
      {"lines", bad_ply, "vertices: line 1: \"ply\" in column 1 (x) is not a number.", no_las,
       bad_ply},
      {"lines", refused, "vertices: line 1: \"PLY\" in column 1 (x) is not a number.", no_las,
       refused},
      {"lines", refused, "vertices: 1.5 2 3\n", no_las, "vertices: 1.5 2 3\n"},
      {"lines", "lines", "vertices: 1.5 2 3\n", no_las, "vertices: 1.5 2 3\n"},
      {"lines", refused, las_not_a_table, "vertices: 0.001 0.002 0.003\n",
       "vertices: 0.001 0.002 0.003\n"},
      {"lines", refused, laz, laz, no_laszip_record},
      {"lines", refused, e57, no_las, e57},
  };
  const std::vector<DoorCase> cases = DoorCases();
  ScratchFolder folder;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    WriteFile(folder / "input", cases[i].bytes);
    const Reading readings[] = {Reading::kWindow, Reading::kAnyPly, Reading::kTable, Reading::kLas,
                                Reading::kAny};
    for (std::size_t r = 0; r < std::size(readings); ++r) {
      SCOPED_TRACE(r);
      if (expected[i][r].empty()) continue;  // binary bytes read as a table: any error will do
      EXPECT_EQ(Opened(folder / "input", readings[r]), expected[i][r]);
    }
  }
}

// Opens a named pipe with `reading` while another thread writes `bytes` into it, and describes
// what the door made of it as Opened does.
std::string OpenedThroughPipe(const ScratchFolder& folder, const std::string& bytes,
                              Reading reading) {
  const std::string pipe = folder / "pipe";
  ::unlink(pipe.c_str());
  if (::mkfifo(pipe.c_str(), 0600) != 0) return "no pipe";
  // A reader of our own first, so that the writer is there before the door reads: a pipe
  // without one reads as empty.
  const int keep = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  const int fd = ::open(pipe.c_str(), O_WRONLY);
  std::thread writer([&] {
    // A door that stops reading makes the writes fail, not end the tests.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  std::string result = Opened(pipe, reading);
  ::close(keep);  // with the door's reader gone, the writer's next write fails
  writer.join();
  return result;
}

TEST(OpenInputTest, APipeIsReadAsItsFileIs) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the message at the end
  std::vector<DoorCase> cases = DoorCases();
  testing::LasFileForTest big;
  big.Points.resize(100000, {123, -456, 789});
  cases.push_back({"large LAS", big.Bytes()});
  cases.push_back({"large table", std::string(500000, '#') + "\n1 2 3\n"});
  // First lines longer than what a pipe keeps for a second reading (16 MiB).
  const std::string long_blanks(std::size_t{17} << 20, ' ');
  cases.push_back({"long first line", "1 2 " + std::string(std::size_t{17} << 20, '3') + "\n"});
  cases.push_back({"long first line of ply", "ply" + long_blanks + "\nformat ascii 1.0\n"});
  cases.push_back({"long first line of PLY", " PLY" + long_blanks});
  cases.push_back({"long first line of ply words", "ply x" + long_blanks + "\n"});
  const std::string cut = big.Bytes().substr(0, 227 + 20 * 28 + 10);
  ScratchFolder folder;
  for (const DoorCase& file : cases) {
    SCOPED_TRACE(file.name);
    WriteFile(folder / "input", file.bytes);
    for (const Reading reading :
         {Reading::kAny, Reading::kAnyPly, Reading::kTable, Reading::kLas}) {
      // LAZ is read from a regular file only: its chunk table lies at its end.
      if (file.name == std::string("LAZ") && reading == Reading::kAny) continue;
      // So is E57, whose reader reads its pages where its XML points, by every reading that
      // reads it or names it.
      if (file.name == std::string("E57") && reading != Reading::kAnyPly &&
          reading != Reading::kLas) {
        EXPECT_EQ(OpenedThroughPipe(folder, file.bytes, reading),
                  "an E57 file cannot be read from standard input or a pipe: save it as a file "
                  "first");
        continue;
      }
      EXPECT_EQ(OpenedThroughPipe(folder, file.bytes, reading), Opened(folder / "input", reading));
    }
  }
  // A file's size is unknown through a pipe: a short file is found short once read, after the
  // points before its end.
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "0.123 -0.456 0.789\n";
  EXPECT_EQ(OpenedThroughPipe(folder, cut, Reading::kAny),
            "vertices: " + lines + "LAS points: the file ends early, after 20 of 100000 points.");
}

}  // namespace
}  // namespace pelmora
