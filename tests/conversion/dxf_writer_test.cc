/*
 * Pins the exact bytes of DXF output, since a reader of the format sees only pairs of a code line
 * and a value line. The tests go from single groups through whole POINT, LINE and CIRCLE records
 * to a drawing of header, tables, entities and trailer. Most of them build text with a DxfWriter
 * and compare it with a literal or with a second writer fed the same content by another path. A
 * DxfStyle decides what is added around the points: header variables, layers and each point's
 * head. A writer given a sink passes its text on in blocks, otherwise it keeps the text until
 * asked.
 */
#include "conversion/dxf/dxf_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace pelmora {
namespace {

class RecordingSink : public ByteSink {
 public:
  // Keeps each call as an entry of its own, so that a test can check block sizes as well as the
  // joined text.
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

class DxfWriterTest : public ::testing::Test {
 protected:
  const DxfStyle style_;
};

// Codes are padded to three columns. Numbers take their shortest form, so 1e20 becomes 1E20 and
// negative zero loses its sign, while texts such as "0.0" and "1.500" pass unchanged. An empty
// text still gets its value line, because dropping it would shift every later code and value by
// one.
TEST_F(DxfWriterTest, GroupsAreCodeAndValueLinesEndingInCrLf) {
  DxfWriter dxf(1252, style_);
  dxf.Group(0, "SECTION");
  dxf.Group(62, "256");
  dxf.Group(100, "x");
  dxf.ValueGroup(40, DxfValue(-0.125L));
  dxf.ValueGroup(40, DxfValue(1e20L));
  dxf.ValueGroup(40, DxfValue(-0.0L));
  dxf.ValueGroup(10, "0.0");
  dxf.TextGroup(20, u"1.500");
  dxf.TextGroup(30, u"");
  EXPECT_EQ(dxf.Bytes(),
            "  0\r\nSECTION\r\n 62\r\n256\r\n100\r\nx\r\n 40\r\n-0.125\r\n 40\r\n1E20\r\n"
            " 40\r\n0\r\n 10\r\n0.0\r\n 20\r\n1.500\r\n 30\r\n\r\n");
}

TEST_F(DxfWriterTest, TextOutsideAsciiIsEncodedInTheCodePage) {
  DxfWriter western(1252, style_);
  western.TextGroup(10, u"caf\u00e9 \u70b9");  // é is one byte in 1252; 点 is not there
  EXPECT_EQ(western.Bytes(), " 10\r\ncaf\xe9 ?\r\n");
  // In code page 932 the same character takes two bytes, 0x93 and 0x5F, and the second is the
  // ASCII underscore in the expected text.
  DxfWriter japanese(932, style_);
  japanese.TextGroup(10, u"\u70b9");
  EXPECT_EQ(japanese.Bytes(), " 10\r\n\x93_\r\n");
}

// A POINT made whole at once holds the same bytes as one made group by group, for short ASCII
// texts and for texts too long or not ASCII, which take the groups.
TEST_F(DxfWriterTest, PointIsItsFiveGroups) {
  const std::u16string long_text(300, u'7');
  // The last row's view points into long_text, which must therefore outlive the array.
  const std::u16string_view texts[][3] = {
      {u"1.5", u"-2", u""},
      {u"caf\u00e9", u"1", u"2"},
      {u"1", u"2", u"\u70b9"},
      {long_text, u"2", u"3"},
      {u"1", u"2", std::u16string_view(long_text).substr(0, 65)},
  };
  for (const auto& point : texts) {
    DxfWriter whole(1252, style_);
    whole.Point(point[0], point[1], point[2]);
    DxfWriter groups(1252, style_);
    groups.Group(0, "POINT");
    groups.Group(8, "0");
    groups.TextGroup(10, point[0]);
    groups.TextGroup(20, point[1]);
    groups.TextGroup(30, point[2]);
    EXPECT_EQ(whole.Bytes(), groups.Bytes());
  }
  DxfWriter one(1252, style_);
  one.Point(u"1", u"-2.5", u"3");
  EXPECT_EQ(one.Bytes(), "  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n-2.5\r\n 30\r\n3\r\n");
  DxfWriter ascii(1252, style_);
  // Texts that are already char must give the same bytes as the UTF-16 ones.
  ascii.AsciiPoint("1", "-2.5", "3");
  EXPECT_EQ(ascii.Bytes(), one.Bytes());
}

// Every part of the frame is on layer "0", in its own colour.
TEST_F(DxfWriterTest, FramePartsHaveTheirColours) {
  const struct {
    FramePart part;
    const char* attributes;
  } cases[] = {{FramePart::kYAxis, "  8\r\n0\r\n 62\r\n3\r\n"},
               {FramePart::kXAxis, "  8\r\n0\r\n 62\r\n4\r\n"},
               {FramePart::kGrid, "  8\r\n0\r\n 62\r\n5\r\n"},
               {FramePart::kCentre, "  8\r\n0\r\n 62\r\n5\r\n"}};
  for (const auto& c : cases) {
    DxfWriter line(1252, style_);
    // Mixes both kinds of coordinate: the texts "0.0" stay as they are, while the number 1.0L is
    // written as "1".
    AddLine(line, c.part, "0.0", "0.0", "0.0", 1.0L, 2.0L, 3.0L);
    EXPECT_EQ(line.Bytes(), std::string("  0\r\nLINE\r\n") + c.attributes +
                                " 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 11\r\n1\r\n"
                                " 21\r\n2\r\n 31\r\n3\r\n");
    DxfWriter circle(1252, style_);
    AddCircle(circle, c.part, 1.0L);
    EXPECT_EQ(circle.Bytes(), std::string("  0\r\nCIRCLE\r\n") + c.attributes +
                                  " 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 40\r\n1\r\n");
  }
}

TEST_F(DxfWriterTest, TheFixedFrameAndRecordsStreamToTheSinkInLargeBlocks) {
  RecordingSink sink;
  std::string whole;
  {
    DxfWriter dxf(1252, style_, &sink);
    DxfWriter copy(1252, style_);
    // Both writers get identical calls, so the one without a sink supplies the text that the
    // streamed blocks must add up to.
    for (DxfWriter* w : {&dxf, &copy}) {
      AddDxfHeader(*w);
      AddLineTypeTable(*w);
      BeginEntities(*w);
      // Each of these points takes 50 bytes, so the loop alone makes 2,000,000 bytes, enough for
      // more than one block. The "nan" shows that a coordinate's text is not checked as a number.
      for (int i = 0; i < 40000; ++i) AddPoint(*w, u"1.25", u"-2", u"nan");
      AddLine(*w, FramePart::kYAxis, "0.0", -50.0L, -301.0L, "0.0", 50.0L, -301.0L);
      AddCircle(*w, FramePart::kCentre, 50.0L);
      AddDxfTrailer(*w);
    }
    // Hands over the remainder that fills no block, before the sink's writes are joined.
    dxf.Flush();
    whole = copy.Bytes();
  }
  std::string joined;
  for (std::size_t i = 0; i < sink.writes.size(); ++i) {
    // Only the last write may be shorter than a block.
    if (i + 1 < sink.writes.size()) {
      EXPECT_GE(sink.writes[i].size(), DxfWriter::kBlockSize);
    }
    joined += sink.writes[i];
  }
  // With a single write the size check above would have tested nothing.
  EXPECT_GE(sink.writes.size(), 2u);
  EXPECT_EQ(joined, whole);
  const std::string kHead =
      "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n  9\r\n$CELTYPE\r\n"
      "  6\r\nBYLAYER\r\n  9\r\n$CECOLOR\r\n 62\r\n256\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n"
      "  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLTYPE\r\n 70\r\n     2\r\n  0\r\nLTYPE\r\n"
      "  2\r\nCONTINUOUS\r\n 70\r\n     0\r\n  3\r\nSolid line\r\n 72\r\n    65\r\n 73\r\n"
      "     0\r\n 40\r\n0.0\r\n  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\n"
      "ENTITIES\r\n  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n1.25\r\n 20\r\n-2\r\n 30\r\nnan\r\n";
  EXPECT_EQ(whole.substr(0, kHead.size()), kHead);
  const std::string kTail =
      "  0\r\nLINE\r\n  8\r\n0\r\n 62\r\n3\r\n 10\r\n0.0\r\n 20\r\n-50\r\n 30\r\n-301\r\n"
      " 11\r\n0.0\r\n 21\r\n50\r\n 31\r\n-301\r\n  0\r\nCIRCLE\r\n  8\r\n0\r\n 62\r\n5\r\n"
      " 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 40\r\n50\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  EXPECT_EQ(whole.substr(whole.size() - kTail.size()), kTail);
}

}  // namespace
}  // namespace pelmora

namespace pelmora {
namespace {

std::string HeaderAndTables(const DxfStyle& style) {
  // The text stops inside the TABLES section, as BeginEntities is not called. A layer table
  // therefore comes at the very end, and the test below can append it to the plain text.
  DxfWriter dxf(1252, style);
  AddDxfHeader(dxf);
  AddLineTypeTable(dxf);
  AddLayerTable(dxf);
  return dxf.TakeBytes();
}

// Today's style writes no LAYER table; added variables follow $CECOLOR, each with its groups,
// and layers make a table after the line types.
TEST(DxfStyleTest, AddedVariablesAndLayersGoWhereTheyBelong) {
  const std::string plain = HeaderAndTables(DxfStyle());
  EXPECT_EQ(plain.find("  2\r\nLAYER"), std::string::npos);
  DxfStyle style;
  // One variable may carry several groups: a single name line under code 9, then a pair for each
  // group.
  style.AddHeaderVariable({"$EXTMIN", {{10, "-1.5"}, {20, "0"}, {30, "2E20"}}});
  style.AddHeaderVariable({"$PDMODE", {{70, "35"}}});
  style.AddLayer({"0", 7});
  style.AddLayer({"LAS002_GROUND", 34});
  const std::string anchor = "  9\r\n$CECOLOR\r\n 62\r\n256\r\n";
  const std::string variables =
      "  9\r\n$EXTMIN\r\n 10\r\n-1.5\r\n 20\r\n0\r\n 30\r\n2E20\r\n  9\r\n$PDMODE\r\n 70\r\n35\r\n";
  const std::string table =
      "  0\r\nTABLE\r\n  2\r\nLAYER\r\n 70\r\n     2\r\n"
      "  0\r\nLAYER\r\n  2\r\n0\r\n 70\r\n     0\r\n 62\r\n     7\r\n  6\r\nCONTINUOUS\r\n"
      "  0\r\nLAYER\r\n  2\r\nLAS002_GROUND\r\n 70\r\n     0\r\n 62\r\n    34\r\n"
      "  6\r\nCONTINUOUS\r\n  0\r\nENDTAB\r\n";
  std::string expected = plain;
  expected.insert(expected.find(anchor) + anchor.size(), variables);
  expected += table;
  EXPECT_EQ(HeaderAndTables(style), expected);
}

// A POINT's own head: its layer by the key's value (or the point layer), its colour if any.
TEST(DxfStyleTest, PointHeadsCarryTheLayerOfTheKeyAndTheColour) {
  DxfStyle style;
  EXPECT_FALSE(style.PointsDiffer());
  std::string head;
  // Without layers by key the key 9 has no effect, and colour 0 writes no colour group, so the
  // head equals PointHead.
  style.AppendPointHead(head, 9, 0);
  EXPECT_EQ(head, style.PointHead());

  style.SetPointLayer("SCAN_1");
  EXPECT_EQ(style.PointHead(), "  0\r\nPOINT\r\n  8\r\nSCAN_1\r\n 10\r\n");
  std::array<std::string, 256> layers;
  layers[16] = "LAS016_WIRE_STRUCTURE_CONNECTOR";
  style.SetPointLayerByKey(PointLayerKey::kClass, layers);
  EXPECT_TRUE(style.PointsDiffer());
  // AppendPointHead adds to what the string holds, so the earlier head has to go first.
  head.clear();
  style.AppendPointHead(head, 16, 255);
  // Key 3 has no layer name in the array, so its head falls back to the point layer SCAN_1.
  style.AppendPointHead(head, 3, 1);
  EXPECT_EQ(head,
            "  0\r\nPOINT\r\n  8\r\nLAS016_WIRE_STRUCTURE_CONNECTOR\r\n 62\r\n255\r\n 10\r\n"
            "  0\r\nPOINT\r\n  8\r\nSCAN_1\r\n 62\r\n1\r\n 10\r\n");
}

}  // namespace
}  // namespace pelmora
