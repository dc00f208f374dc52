// LAS files read as the vertices of a seven-line ASCII cloud: the exact decimal of a power-of-ten
// scale, the shortest text of the double otherwise, every version and point data format with
// extra bytes and (extended) variable-length records passed over, the DXF of the seven-line text,
// and every header that contradicts itself or its file refused with its reason and no DXF.
#include "conversion/readers/las/las_vertex_source.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "conversion/readers/las/las_coordinate.h"
#include "conversion/readers/las/las_point_attributes.h"
#include "tests/conversion/in_language.h"
#include "tests/conversion/las_fixtures.h"
#include "tests/conversion/run_test_support.h"
#include "tests/conversion/vertex_source_test_support.h"

namespace pelmora {
namespace {

using testing::ConvertSource;
using testing::ConvertText;
using testing::LasFileForTest;
using testing::LasPointForTest;
using testing::LasVariableRecordForTest;
using testing::ScratchFolder;
using testing::VertexLinesOf;
using testing::WriteFile;

std::string Shortest(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// `units` × 10^-decimals, written out with all its decimals.
std::string Decimal(std::int64_t units, int decimals) {
  std::string digits = std::to_string(units < 0 ? -units : units);
  if (digits.size() <= static_cast<std::size_t>(decimals)) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  return (units < 0 ? "-" : "") + digits;
}

TEST(LasVertexSourceTest, WritesTheExactDecimalWhereTheScaleIsAPowerOfTen) {
  const struct {
    double scale;
    double offset;
    std::int32_t x;
    const char* text;  // nullptr: the shortest text of X × scale + offset
  } rows[] = {
      {0.001, 500000, 123456, "500123.456"},
      {0.001, 500000, -123456, "499876.544"},
      {0.01, 0, -5, "-0.05"},
      {0.01, 0, 0, "0.00"},
      {0.001, -0.5, 499, "-0.001"},
      {0.001, -0.0, -1, "-0.001"},
      {1, 100, 5, "105"},
      {1, -3e9, std::numeric_limits<std::int32_t>::min(), "-5147483648"},
      {0.1, 0.5, 3, "0.8"},
      {1e-7, 12.5, std::numeric_limits<std::int32_t>::max(), "227.2483647"},
      {1e-18, 0, 1, "0.000000000000000001"},
      // Past 64 bits in units of the scale.
      {0.0001, 1e15, -1, "999999999999999.9999"},
      {0.001, 9.87654321e14, 1, "987654321000000.001"},
      {1e-18, 9.87654321e14, -1, "987654320999999.999999999999999999"},
      {1e-18, 9.87654321e14, -1, "987654320999999.999999999999999999"},
      // The double where the offset has more decimals than the scale, the scale is no power of
      // ten (nor the double nearest one), or the offset is too large to count in its units.
      {0.01, 0.125, 1, nullptr},
      {0.0025, 100, 12345, nullptr},
      {0.0010000000000000002, 0, 12345, nullptr},
      {-0.01, 0, 12345, nullptr},
      {10, 0, 12345, nullptr},
      {1e-19, 0, 12345, nullptr},
      {0.01, 1e36, 1, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Shortest(row.scale) + " " + Shortest(row.offset));
    const LasAxis axis(row.scale, row.offset);
    ASSERT_EQ(axis.Exact(), row.text != nullptr);
    if (row.text == nullptr) {
      EXPECT_EQ(axis.Value(row.x), static_cast<double>(row.x) * row.scale + row.offset);
      continue;
    }
    char text[LasAxis::kMaxExactText];
    EXPECT_EQ(std::string(text, axis.WriteExact(row.x, text)), row.text);
  }
}

// Points within ±100000 of the offsets: a frame of a few hundred lines at 0.01 and finer.
std::vector<LasPointForTest> SomePoints(std::size_t count) {
  std::vector<LasPointForTest> points;
  for (std::size_t i = 0; i < count; ++i) {
    const auto t = static_cast<std::int32_t>(i);
    points.push_back({t * 37 % 200001 - 100000, 100000 - t * 11 % 150000,
                      (t % 2 == 0 ? 1 : -1) * (t * 7919 % 100000)});
  }
  return points;
}

// The vertex lines the points of `file` should give, made here from its fields.
std::string ExpectedLines(const LasFileForTest& file) {
  std::string lines;
  for (const LasPointForTest& point : file.Points) {
    for (int axis = 0; axis < 3; ++axis) {
      if (axis > 0) lines += ' ';
      const double scale = file.Scale[axis];
      const double offset = file.Offset[axis];
      // The tests' scales and offsets are few: 10^-d is exact enough here, and so are their
      // offsets times 10^d. The powers are literals: not every C library's pow() gives the
      // double nearest 10^-d.
      constexpr double kTenths[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
      constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
      int decimals = -1;
      double units = 0;
      for (int d = 0; d <= 6; ++d) {
        units = offset * kTens[d];
        if (scale == kTenths[d] && units == std::round(units)) {
          decimals = d;
          break;
        }
      }
      lines += decimals >= 0 ? Decimal(static_cast<std::int64_t>(units) + point[axis], decimals)
                             : Shortest(static_cast<double>(point[axis]) * scale + offset);
    }
    lines += '\n';
  }
  return lines;
}

std::string LinesOfLas(const ScratchFolder& folder, const LasFileForTest& file,
                       std::size_t block_size = ByteStream::kDefaultBlockSize) {
  WriteFile(folder / "f.las", file.Bytes());
  try {
    std::unique_ptr<LasVertexSource> source = LasVertexSource::Open(folder / "f.las", block_size);
    return VertexLinesOf(*source);
  } catch (const Exception& error) {
    return error.what();
  }
}

TEST(LasVertexSourceTest, ReadsEveryVersionAndPointDataFormat) {
  ScratchFolder folder;
  const LasVariableRecordForTest projection = {"LASF_Projection", 2112, "PROJCS[\"a test\"]"};
  for (unsigned minor = 0; minor <= 4; ++minor) {
    const unsigned last_format = minor <= 0 ? 1 : minor <= 2 ? 3 : minor == 3 ? 5 : 10;
    for (unsigned format = 0; format <= last_format; ++format) {
      SCOPED_TRACE("LAS 1." + std::to_string(minor) + ", format " + std::to_string(format));
      LasFileForTest file;
      file.VersionMinor = minor;
      file.PointFormat = format;
      file.ExtraBytes = format % 3;
      file.Scale[2] = 0.01;
      file.Offset[0] = 300000;
      file.Points = SomePoints(500);
      file.Records = {projection, {"another", 7, std::string(300, '\n')}};
      // LAS 1.0 wrote two bytes before the points, which the offset to point data passes.
      if (minor == 0) file.Gap = "\xDD\xCC";
      // LAS 1.3's waveform data packets, or any records of LAS 1.4, just after the points.
      if (minor == 3) file.ExtendedRecords = {{"LASF_Spec", 65535, std::string(700, 'e')}};
      if (minor == 4) file.ExtendedRecords = {{"LASF_Spec", 7, std::string(70000, 'e')}};
      const std::string want = ExpectedLines(file);
      EXPECT_EQ(LinesOfLas(folder, file), want);
      EXPECT_EQ(LinesOfLas(folder, file, 61), want);  // blocks that cut records anywhere
    }
  }
  // Both point counts of LAS 1.4: the 64-bit one alone, or both.
  for (const bool legacy : {false, true}) {
    LasFileForTest file;
    file.VersionMinor = 4;
    file.PointFormat = 1;
    file.LegacyCount = legacy;
    file.Points = SomePoints(3);
    EXPECT_EQ(LinesOfLas(folder, file), ExpectedLines(file));
  }
  // A legacy count that says otherwise: LAS 1.4 readers take the 64-bit one.
  for (const std::uint32_t legacy : {2u, 4u, 1000u}) {
    LasFileForTest file;
    file.VersionMinor = 4;
    file.LegacyPointCount = legacy;
    file.Points = SomePoints(3);
    EXPECT_EQ(LinesOfLas(folder, file), ExpectedLines(file));
  }
  // No points at all: the run's one empty line.
  LasFileForTest empty;
  EXPECT_EQ(LinesOfLas(folder, empty), "\n");
}

// The files a surveyor hands over, against the seven-line text of their coordinates: exact
// decimals of scales 0.01 and 0.001 with offsets, a scale that is not a power of ten (the run
// writes the doubles themselves), and a file whose axes differ.
TEST(LasVertexSourceTest, GivesTheDxfOfItsSevenLineText) {
  LasFileForTest las12;
  las12.PointFormat = 1;
  las12.Scale[0] = las12.Scale[1] = las12.Scale[2] = 0.01;
  // Offsets of a site grid's size: the frame is drawn about the origin, so that a survey's
  // offsets would make it millions of lines.
  las12.Offset[0] = 5000;
  las12.Offset[1] = -4100;
  las12.Offset[2] = 50;
  LasFileForTest las14 = las12;
  las14.VersionMinor = 4;
  las14.PointFormat = 6;
  las14.ExtraBytes = 5;
  las14.LegacyCount = false;
  las14.Scale[0] = las14.Scale[1] = las14.Scale[2] = 0.001;
  las14.Offset[0] = 7000.5;
  las14.Offset[2] = -12.125;
  // The extra bytes' description, and an extended record after the points.
  las14.Records = {{"LASF_Spec", 4, std::string(192, '\0')}};
  las14.ExtendedRecords = {{"LASF_Projection", 2112, "GEOGCS[\"a test\"]"}};
  LasFileForTest not_ten = las12;
  not_ten.Scale[0] = not_ten.Scale[1] = 0.0025;
  not_ten.Scale[2] = 1.0 / 3;
  not_ten.Offset[1] = 0.1;
  LasFileForTest mixed = las12;
  mixed.Scale[1] = 0.0005;
  const struct {
    const char* name;
    LasFileForTest* file;
  } files[] = {{"LAS 1.2, format 1, scale 0.01", &las12},
               {"LAS 1.4, format 6, scale 0.001, extra bytes, extended record", &las14},
               {"scales that are not powers of ten", &not_ten},
               {"one axis's scale not a power of ten", &mixed}};
  ScratchFolder folder;
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    file->Points = SomePoints(30000);
    WriteFile(folder / "f.las", file->Bytes());
    for (const bool flip : {true, false}) {
      const std::string want =
          ConvertText(testing::SevenLineText(30000, ExpectedLines(*file)), folder, 1, flip);
      ASSERT_EQ(want.substr(0, 3), "  0");
      for (const unsigned threads : {1u, 3u}) {
        std::unique_ptr<LasVertexSource> source = LasVertexSource::Open(folder / "f.las");
        EXPECT_TRUE(ConvertSource(*source, folder, threads, flip) == want);
      }
    }
  }
}

TEST(LasVertexSourceTest, LeavesOutAPointWhoseCoordinateIsNotFinite) {
  LasFileForTest file;
  file.Scale[0] = 1e300;
  file.Points = {{1, 2, 3}, {2000000000, 2, 3}, {-2, 2, 3}};
  ScratchFolder folder;
  WriteFile(folder / "f.las", file.Bytes());
  std::unique_ptr<LasVertexSource> source = LasVertexSource::Open(folder / "f.las");
  EXPECT_EQ(VertexLinesOf(*source), "1e+300 0.002 0.003\n-2e+300 0.002 0.003\n");
  EXPECT_EQ(source->LeftOut(), 1u);
}

TEST(LasVertexSourceTest, RefusesABrokenFileWithItsReasonAndWritesNothing) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the messages below
  LasFileForTest good;
  good.Points = SomePoints(1000);
  good.Records = {{"LASF_Projection", 34735, std::string(40, '\1')}};  // 227 + 54 + 40 = 321
  const std::string bytes = good.Bytes();
  auto with = [&](auto change) {
    LasFileForTest file = good;
    change(file);
    return file.Bytes();
  };
  auto patched = [&](std::size_t at, std::string_view new_bytes) {
    std::string file = bytes;
    file.replace(at, new_bytes.size(), new_bytes);
    return file;
  };
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } rows[] = {
      {"no signature", "LASX" + bytes.substr(4),
       "LAS header: the file does not begin with \"LASF\"."},
      {"short header", bytes.substr(0, 200), "LAS header: the file ends inside the header."},
      {"version 2.0", patched(24, std::string("\x02\x00", 2)),
       "LAS header: version 2.0 is not one of LAS 1.0 to 1.4."},
      {"version 1.5", patched(24, "\x01\x05"),
       "LAS header: version 1.5 is not one of LAS 1.0 to 1.4."},
      {"header size", with([](LasFileForTest& f) { f.VersionMinor = 4, f.HeaderSize = 300; }),
       "LAS header: the header size 300 is less than the 375 bytes of LAS 1.4."},
      {"format 11", patched(104, "\x0B"),
       "LAS header: the point data format 11 is not one of 0 to 10."},
      {"record length too short", with([](LasFileForTest& f) { f.RecordLength = 27; }),
       "LAS header: the point record length 27 is less than the 28 bytes of point data format 1."},
      {"record length too long", with([](LasFileForTest& f) { f.RecordLength = 29; }),
       "LAS points: the file ends early, after 965 of 1000 points."},
      {"offset inside the header", with([](LasFileForTest& f) { f.PointDataOffset = 100; }),
       "LAS header: the offset to point data, 100, lies inside the header of 227 bytes."},
      {"offset inside a record", with([](LasFileForTest& f) { f.PointDataOffset = 300; }),
       "LAS header: the variable-length records run past the offset to point data, 300."},
      {"offset past the records' headers", with([](LasFileForTest& f) { f.PointDataOffset = 250; }),
       "LAS header: the variable-length records run past the offset to point data, 250."},
      {"offset one byte late", with([](LasFileForTest& f) { f.PointDataOffset = 322; }),
       "LAS points: the file ends early, after 999 of 1000 points."},
      {"offset past the end", with([](LasFileForTest& f) { f.PointDataOffset = 1 << 30; }),
       "LAS points: the file ends early, after 0 of 1000 points."},
      {"one point short", bytes.substr(0, bytes.size() - 1),
       "LAS points: the file ends early, after 999 of 1000 points."},
      {"count past the file", with([](LasFileForTest& f) { f.PointCount = 1001; }),
       "LAS points: the file ends early, after 1000 of 1001 points."},
      {"count past 2^64 bytes",
       with([](LasFileForTest& f) { f.VersionMinor = 4, f.PointCount = std::uint64_t{1} << 62; }),
       "LAS points: the file ends early, after 1000 of 4611686018427387904 points."},
      {"zero scale", with([](LasFileForTest& f) { f.Scale[1] = 0; }),
       "LAS header: the Y scale factor is 0 or not a finite number."},
      {"infinite scale", with([](LasFileForTest& f) { f.Scale[0] = INFINITY; }),
       "LAS header: the X scale factor is 0 or not a finite number."},
      {"offset not a number", with([](LasFileForTest& f) { f.Offset[2] = NAN; }),
       "LAS header: the Z offset is not a finite number."},
      {"points into the extended records", with([](LasFileForTest& f) {
         f.VersionMinor = 4;
         f.PointCount = 1001;
         f.ExtendedRecords = {{"LASF_Projection", 2112, std::string(100, 'w')}};
       }),
       "LAS header: the point records run past the start of the extended variable-length "
       "records, byte 28469."},
      {"points into the waveform record", with([](LasFileForTest& f) {
         f.VersionMinor = 3;
         f.PointCount = 1001;
         f.ExtendedRecords = {{"LASF_Spec", 65535, std::string(100, 'w')}};
       }),
       "LAS header: the point records run past the start of the waveform data packet record, "
       "byte 28329."},
      {"LAZ by its bit 7", with([](LasFileForTest& f) { f.FormatBits = 0x80; }),
       "this is a LAZ file (compressed LAS): convert it with --read laz or --read any."},
      {"LAZ by its bit 6", with([](LasFileForTest& f) { f.FormatBits = 0x40; }),
       "this is a LAZ file (compressed LAS): convert it with --read laz or --read any."},
      {"LAZ by its record", with([](LasFileForTest& f) {
         f.Records.push_back({"laszip encoded", 22204, std::string(52, '\0')});
         f.Points.resize(10);
       }),
       "this is a LAZ file (compressed LAS): convert it with --read laz or --read any."},
  };
  ScratchFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(folder / "f.las", row.bytes);
    std::string result;
    try {
      std::unique_ptr<LasVertexSource> source = LasVertexSource::Open(folder / "f.las");
      result = ConvertSource(*source, folder, 2);
    } catch (const Exception& error) {
      result = error.what();
    }
    EXPECT_EQ(result, row.error);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"f.las"});
  }
}

}  // namespace
}  // namespace pelmora

namespace pelmora {
namespace {

// Each point data format's return number, class and colour, at the places the LAS 1.4 tables
// give them: 14 and 15 (5 bits of each, the rest flags) in formats 0-5, 14 and 16 in 6-10; the
// colour after the GPS time where there is one.
TEST(LasPointAttributesTest, EveryFormatGivesItsFieldsFromTheirPlaces) {
  struct Case {
    unsigned format;
    int colour_at;  // -1: none
  };
  const Case cases[] = {{0, -1}, {1, -1}, {2, 20}, {3, 28}, {4, -1}, {5, 28},
                        {6, -1}, {7, 30}, {8, 30}, {9, -1}, {10, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.format));
    unsigned char record[80] = {};
    if (c.format < 6) {
      record[14] = 0x3B;  // return 3 of 7, with the scan direction and edge bits
      record[15] = 0xE9;  // class 9, with the synthetic, key-point and withheld flags
    } else {
      record[14] = 0xFB;  // return 11 of 15
      record[15] = 0xFF;  // flags
      record[16] = 200;   // class 200
    }
    if (c.colour_at >= 0) {
      const unsigned char colour[6] = {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00};  // 65535, 0, 128
      std::memcpy(record + c.colour_at, colour, sizeof colour);
    }
    EXPECT_EQ(LasFormatHasColour(c.format), c.colour_at >= 0);
    const PointAttributes attributes = LasPointAttributes(record, c.format);
    EXPECT_EQ(attributes.Return, c.format < 6 ? 3 : 11);
    EXPECT_EQ(attributes.Class, c.format < 6 ? 9 : 200);
    EXPECT_EQ(attributes.Red, c.colour_at >= 0 ? 255 : 0);
    EXPECT_EQ(attributes.Green, 0);
    EXPECT_EQ(attributes.Blue, c.colour_at >= 0 ? 0 : 0);  // 128 / 257 rounds to 0
  }
  // 16-bit channels to 8 bits, rounded to nearest: an 8-bit value scaled by 257 comes back.
  unsigned char record[26] = {};
  for (const unsigned value : {0u, 128u, 129u, 257u, 32767u, 32896u, 65535u}) {
    record[20] = static_cast<unsigned char>(value);
    record[21] = static_cast<unsigned char>(value >> 8);
    EXPECT_EQ(LasPointAttributes(record, 2).Red, (value + 128) / 257) << value;
  }
}

}  // namespace
}  // namespace pelmora
