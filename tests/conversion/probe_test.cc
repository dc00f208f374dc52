// The probe: what it says of every kind of file, each reason exactly the one its reader gives
// when it reads the file through; the window's text handed out whole; one open of the file.
#include "conversion/readers/probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/messages/utf.h"
#include "conversion/readers/ply/ply_vertex_source.h"
#include "tests/conversion/in_language.h"
#include "tests/conversion/las_fixtures.h"
#include "tests/conversion/ply_fixtures.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

constexpr int kCodePage = 1252;

// The message of the error `reading`'s reader meets when it reads the file through.
std::u16string ReaderReason(const std::string& path, Reading reading) {
  try {
    std::unique_ptr<OpenedInput> input = OpenInput(path, reading, kCodePage);
    if (VertexSource* vertices = input->Vertices()) {
      VertexBlock block;
      while (vertices->NextBlock(block, 100)) {
      }
    }
  } catch (const EFormatError& error) {
    return error.Message();
  }
  return u"";
}

// What the probe says, as "window text", "FORMAT N" or "refused: REASON".
std::string Said(const FileProbe& probe) {
  switch (probe.kind) {
    case FileProbe::Kind::kWindowText:
      return "window text";
    case FileProbe::Kind::kFormat:
      return std::string(probe.format->name) + " " + std::to_string(probe.vertices);
    case FileProbe::Kind::kRefused:
      break;
  }
  return "refused: " + ToUtf8(probe.reason);
}

TEST(ProbeTest, SaysWhatEachFileIsAndWhyItsReaderRefusesIt) {
  const testing::InLanguage english(texts::Language::kEnglish);
  testing::ScratchFolder folder;
  testing::LasFileForTest las;
  las.Points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  testing::LasFileForTest short_las = las;
  short_las.PointCount = 5;  // two more than the file holds
  testing::LasFileForTest laz = las;
  laz.FormatBits = 0x80;
  const std::string e57 = "ASTM-E57\x01\x00\x00\x00" + std::string(40, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    std::string said;
    Reading reason_reading = Reading::kWindow;  // the reader whose reason the refusal gives
  };
  const std::vector<Case> cases = {
      {"seven-line PLY",
       "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n1 2 3\n",
       "window text"},
      {"binary PLY",
       testing::ScannerPly<float>({{1, 2, 3}, {4, 5, 6}},
                                  testing::PlyEncodingForTest::kLittleEndian, "float"),
       "ply 2"},
      {"ASCII PLY with a comment",
       "ply\nformat ascii 1.0\ncomment a scanner's\nelement vertex 2\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n1 2 3\n4 5 6\n",
       "ply 2"},
      {"broken PLY header", "ply\nformat ascii 2.0\nelement vertex 1\nend_header\n",
       "refused: ", Reading::kAnyPly},
      {"PLY body cut short",
       "ply\nformat ascii 1.0\ncomment a scanner's\nelement vertex 3\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n1 2 3\n4 5 6\n",
       "refused: ", Reading::kAnyPly},
      {"table", "x y z\n1.5 2 3\n4 5 6\n", "table 2"},
      {"no table", "hello, world\n", "refused: "},
      {"empty", "", "refused: "},
      {"LAS", las.Bytes(), "las 3"},
      {"LAS cut short", short_las.Bytes(), "refused: ", Reading::kLas},
      {"LAZ without its record", laz.Bytes(), "refused: ", Reading::kAny},
      {"E57 cut short", e57, "refused: ", Reading::kAny},
      // Its count is that of its records, the two left out among them.
      {"E57",
       testing::ReadFile(std::string(PELMORA_TEST_DATA_DIR) +
                         "/e57/cartesian_invalid_state_single.e57"),
       "e57 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "cloud";
    testing::WriteFile(path, c.bytes);
    std::string said = c.said;
    if (c.reason_reading != Reading::kWindow) {
      const std::u16string reason = ReaderReason(path, c.reason_reading);
      EXPECT_FALSE(reason.empty());
      said += ToUtf8(reason);
    }
    EXPECT_EQ(Said(Probe(path, kCodePage)), said);
  }
}

// With the caller's hooks: the text is handed out whole, the caller's check decides, and the
// formats are looked at only when it refuses.
TEST(ProbeTest, HandsOutTheTextAndLeavesTheCheckToTheCaller) {
  testing::ScratchFolder folder;
  const std::string path = folder / "cloud.xyz";
  const std::string table = "1 2 3\r\n4 5 6\r\n7 8 9\r\n";
  testing::WriteFile(path, table);
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    std::u16string text;
    std::uint64_t last_read = 0;
    ProbeText hooks;
    hooks.piece = [&](std::u16string_view piece) { text += piece; };
    hooks.accepted = [&] { return accepted; };
    hooks.progress = [&](std::uint64_t read, std::uint64_t size) {
      EXPECT_EQ(size, table.size());
      last_read = read;
    };
    const FileProbe probe = Probe(path, kCodePage, hooks);
    EXPECT_EQ(text, FromUtf8(table));
    EXPECT_EQ(last_read, table.size());
    EXPECT_EQ(Said(probe), accepted ? "window text" : "table 3");
  }
}

// A caller that says the text is refused as soon as it is ends the text there: the probe goes
// on to the formats with the same answer, and says that the text was not handed out whole.
TEST(ProbeTest, StopsReadingATextTheCallerRefuses) {
  testing::ScratchFolder folder;
  const std::string path = folder / "cloud.xyz";
  std::string table;
  for (int i = 0; i < 300000; ++i) table += "1 2 3\n";  // more than a block
  testing::WriteFile(path, table);
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    std::size_t units = 0;
    ProbeText hooks;
    hooks.piece = [&](std::u16string_view piece) { units += piece.size(); };
    hooks.accepted = [] { return false; };
    hooks.refused = [&] { return refused; };
    const FileProbe probe = Probe(path, kCodePage, hooks);
    EXPECT_EQ(Said(probe), "table 300000");
    EXPECT_EQ(probe.text_whole, !refused);
    if (refused) {
      EXPECT_LT(units, table.size());
    } else {
      EXPECT_EQ(units, table.size());
    }
  }
}

// A LAS header states the box its points lie in; the other formats' headers state none.
TEST(ProbeTest, GivesTheExtentsAHeaderStates) {
  testing::ScratchFolder folder;
  testing::LasFileForTest las;
  las.Offset[0] = 1000;
  las.Points = {{1500, -2000, 300}, {-500, 4000, 100}};
  const std::string path = folder / "cloud.las";
  testing::WriteFile(path, las.Bytes());
  const FileProbe probe = Probe(path, kCodePage);
  ASSERT_TRUE(probe.extents.has_value());
  EXPECT_EQ(probe.extents->Min[0], 999.5);
  EXPECT_EQ(probe.extents->Max[0], 1001.5);
  EXPECT_EQ(probe.extents->Min[1], -2.0);
  EXPECT_EQ(probe.extents->Max[1], 4.0);
  EXPECT_EQ(probe.extents->Min[2], 0.1);
  EXPECT_EQ(probe.extents->Max[2], 0.3);

  testing::WriteFile(path, "1 2 3\n4 5 6\n");
  EXPECT_FALSE(Probe(path, kCodePage).extents.has_value());
}

TEST(ProbeTest, AMissingFileIsAnOpenError) {
  testing::ScratchFolder folder;
  EXPECT_THROW(Probe(folder / "missing", kCodePage), EFOpenError);
}

}  // namespace
}  // namespace pelmora
