// E57 files written for the test by a small writer of its own (e57_test_writer.h): what the test
// set holds no example of. Integer coordinates and a constant one of 0 bits; ScaledIntegers with
// and without exact decimals; a stream restarted by its packet; codecs that put the bytestreams
// in another order; values cut across many packets; a value outside its limits refused.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "tests/conversion/e57/e57_test_writer.h"
#include "tests/conversion/in_language.h"

namespace pelmora {
namespace {

using testing::CutStreams;
using testing::E57FileOf;
using testing::E57TestScan;
using testing::PackBits;
using testing::ReadE57;
using testing::ScratchFolder;
using testing::WriteFile;

testing::E57Reading ReadWritten(const E57TestScan& scan) {
  const ScratchFolder folder;
  WriteFile(folder / "f.e57", E57FileOf(scan));
  return ReadE57(folder / "f.e57");
}

std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
  return std::vector<std::string>(lines.begin(), lines.end());
}

std::uint64_t Raw(std::int64_t value, std::int64_t minimum) {
  return static_cast<std::uint64_t>(value - minimum);
}

TEST(E57WrittenFilesTest, IntegerAndScaledIntegerCoordinatesKeepTheirDecimals) {
  const struct {
    const char* what;
    const char* prototype;
    std::vector<std::string> streams;
    std::vector<std::string> lines;
  } rows[] = {
      {"Integers, z constant in 0 bits",
       "<cartesianX type=\"Integer\" minimum=\"-1000\" maximum=\"1000\"/>"
       "<cartesianY type=\"Integer\" minimum=\"0\" maximum=\"3\"/>"
       "<cartesianZ type=\"Integer\" minimum=\"7\" maximum=\"7\"/>",
       {PackBits({Raw(-5, -1000), Raw(1000, -1000)}, 11), PackBits({1, 2}, 2), ""},
       Lines({"-5 1 7", "1000 2 7"})},
      {"a power-of-ten scale and an offset of no more decimals: exact decimals",
       "<cartesianX type=\"ScaledInteger\" minimum=\"-1000\" maximum=\"3000\" scale=\"0.001\" offset=\"100\"/>"
       "<cartesianY type=\"ScaledInteger\" minimum=\"0\" maximum=\"6000\" scale=\"1e-03\" offset=\"-50.5\"/>"
       "<cartesianZ type=\"ScaledInteger\" minimum=\"-9\" maximum=\"9\" scale=\"1\"/>",
       {PackBits({Raw(-1000, -1000), Raw(250, -1000)}, 12), PackBits({0, 6000}, 13),
        PackBits({Raw(-9, -9), Raw(4, -9)}, 5)},
       Lines({"99.000 -50.500 -9", "100.250 -44.500 4"})},
      {"another scale, or an offset of more decimals: the shortest texts of the doubles",
       "<cartesianX type=\"ScaledInteger\" minimum=\"0\" maximum=\"7\" scale=\"0.5\"/>"
       "<cartesianY type=\"ScaledInteger\" minimum=\"0\" maximum=\"7\" scale=\"0.1\" offset=\"0.05\"/>"
       "<cartesianZ type=\"Integer\" minimum=\"0\" maximum=\"7\"/>",
       {PackBits({3, 1}, 3), PackBits({1, 0}, 3), PackBits({2, 5}, 3)},
       Lines({"1.5 0.15000000000000002 2", "0.5 0.05 5"})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    E57TestScan scan;
    scan.prototype = row.prototype;
    scan.records = row.lines.size();
    scan.packets = CutStreams(row.streams, 1);
    const testing::E57Reading reading = ReadWritten(scan);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.lines, row.lines);
  }
}

TEST(E57WrittenFilesTest, ARestartingPacketStartsEveryStreamAfresh) {
  // Three 12-bit values and 4 unused bits in the first packet, one more in the second; the
  // invalid states' 2-bit stream has room for a fourth value in its first byte, which is not one.
  E57TestScan scan;
  scan.prototype =
      "<cartesianX type=\"Integer\" minimum=\"0\" maximum=\"4095\"/>"
      "<cartesianY type=\"Integer\" minimum=\"0\" maximum=\"0\"/>"
      "<cartesianZ type=\"Integer\" minimum=\"0\" maximum=\"0\"/>"
      "<cartesianInvalidState type=\"Integer\" minimum=\"0\" maximum=\"2\"/>";
  scan.records = 5;
  std::string first = PackBits({0x560, 0x561, 0x562}, 12);
  first.back() = static_cast<char>(first.back() | 0xA0);  // the unused bits need not be zero
  scan.packets = {{first, "", "", PackBits({0, 2, 0}, 2)},
                  {PackBits({0x321, 0x322}, 12), "", "", PackBits({1, 0}, 2)}};
  scan.restarts = {false, true};
  const testing::E57Reading reading = ReadWritten(scan);
  EXPECT_EQ(reading.lines, Lines({"1376 0 0", "1378 0 0", "802 0 0"}));
  EXPECT_EQ(reading.left_out, 2u);
}

TEST(E57WrittenFilesTest, CodecsInputsComeFirstInTheBytestreams) {
  E57TestScan scan;
  scan.prototype =
      "<cartesianX type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
      "<cartesianY type=\"Integer\" minimum=\"0\" maximum=\"255\"/>"
      "<cartesianZ type=\"Integer\" minimum=\"0\" maximum=\"255\"/>";
  scan.codecs =
      "<vectorChild type=\"Structure\"><inputs type=\"Vector\">"
      "<vectorChild type=\"String\"><![CDATA[cartesianZ]]></vectorChild>"
      "<vectorChild type=\"String\"><![CDATA[cartesianX]]></vectorChild>"
      "</inputs><bitPackCodec type=\"Structure\"/></vectorChild>";
  scan.records = 1;
  scan.packets = {{"\x03", "\x01", "\x02"}};  // z, x, then y
  EXPECT_EQ(ReadWritten(scan).lines, Lines({"1 2 3"}));
}

TEST(E57WrittenFilesTest, ValuesRunAcrossManyPackets) {
  E57TestScan scan;
  scan.prototype =
      "<cartesianX type=\"Float\" precision=\"single\"/>"
      "<cartesianY type=\"ScaledInteger\" minimum=\"0\" maximum=\"100000\" scale=\"0.01\"/>"
      "<cartesianZ type=\"Float\"/>";
  scan.records = 1000;
  std::vector<std::uint64_t> ys;
  std::string xs, zs;
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    const float x = static_cast<float>(i) / 8;
    const double z = -i * 0.25;
    xs.append(reinterpret_cast<const char*>(&x), sizeof x);
    zs.append(reinterpret_cast<const char*>(&z), sizeof z);
    ys.push_back(static_cast<std::uint64_t>(i) * 97);
    char y[32];
    std::snprintf(y, sizeof y, "%d.%02d", i * 97 / 100, i * 97 % 100);
    char z_text[32];
    std::snprintf(z_text, sizeof z_text, "%g", z);
    char x_text[32];
    std::snprintf(x_text, sizeof x_text, "%g", static_cast<double>(x));
    expected.push_back(std::string(x_text) + " " + y + " " + z_text);
  }
  scan.packets = CutStreams({xs, PackBits(ys, 17), zs}, 7);
  const testing::E57Reading reading = ReadWritten(scan);
  EXPECT_EQ(reading.error, "");
  EXPECT_EQ(reading.lines, expected);
}

TEST(E57WrittenFilesTest, TheFirstValueOutsideItsLimitsInRecordOrderIsRefused) {
  // Values are read record by record, each record's fields in turn: the message names the field
  // of the first value outside its limits in that order, whichever field's run holds it.
  const testing::InLanguage english(texts::Language::kEnglish);
  const struct {
    std::vector<std::uint64_t> x, y, z, state;
    const char* field;
  } rows[] = {
      {{7}, {1}, {1}, {0}, "cartesianX"},
      {{1, 1, 1}, {1, 1, 6}, {1, 7, 1}, {0, 0, 0}, "cartesianZ"},
      {{1, 6, 1}, {6, 1, 1}, {1, 1, 1}, {0, 0, 0}, "cartesianY"},
      {{1, 1, 6}, {1, 6, 1}, {6, 1, 1}, {0, 0, 0}, "cartesianZ"},
      {{1, 7, 1}, {1, 7, 1}, {1, 7, 1}, {0, 0, 0}, "cartesianX"},
      {{1, 1, 7}, {1, 1, 1}, {1, 1, 1}, {0, 3, 0}, "cartesianInvalidState"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    E57TestScan scan;
    scan.prototype =
        "<cartesianX type=\"Integer\" minimum=\"0\" maximum=\"5\"/>"
        "<cartesianY type=\"Integer\" minimum=\"0\" maximum=\"5\"/>"
        "<cartesianZ type=\"Integer\" minimum=\"0\" maximum=\"5\"/>"
        "<cartesianInvalidState type=\"Integer\" minimum=\"0\" maximum=\"2\"/>";
    scan.records = row.x.size();
    scan.packets = {
        {PackBits(row.x, 3), PackBits(row.y, 3), PackBits(row.z, 3), PackBits(row.state, 2)}};
    EXPECT_EQ(ReadWritten(scan).error, std::string("E57 file: the points of scan 1: a value of ") +
                                           row.field + " lies outside its minimum and maximum.");
  }
}

}  // namespace
}  // namespace pelmora
