// The extents a vertex line reader gathers, which read a value only where it may be a new
// extreme: they must be exactly those of every value read, stored as a double.
#include "conversion/run/vertex_line_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/numbers/float_ops.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora {
namespace {

// The extents as every value read and stored gives them.
PointExtents ReadEveryValue(const std::vector<std::string>& lines) {
  PointExtents extents;
  for (const std::string& line : lines) {
    double stored[3];
    std::size_t at = 0;
    for (double& value : stored) {
      const std::size_t end = line.find(' ', at);
      const std::u16string field = FromUtf8(line.substr(at, end - at));
      value = StoreAsDouble(ParseNumber(field, 0, {u'.'}));
      at = end + 1;
    }
    extents.Include(stored[0], stored[1], stored[2]);
  }
  return extents;
}

PointExtents ReadLines(const std::vector<std::string>& lines, bool flip) {
  const DxfStyle style;
  DxfWriter dxf(1252, style);
  VertexLineReader reader(flip, flip);
  BodyReading reading;
  for (const std::string& line : lines) reader.Read(FromUtf8(line), reading, dxf);
  return reading.Extents;
}

void ExpectSameExtents(const PointExtents& got, const PointExtents& expected) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.MaxX), std::bit_cast<std::uint64_t>(expected.MaxX));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.MinX), std::bit_cast<std::uint64_t>(expected.MinX));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.MaxY), std::bit_cast<std::uint64_t>(expected.MaxY));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.MinY), std::bit_cast<std::uint64_t>(expected.MinY));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.MaxZ), std::bit_cast<std::uint64_t>(expected.MaxZ));
}

// A coordinate of one of the shapes a cloud may hold: short decimals, values whose texts
// differ in their last of many digits (so that the stored doubles tie or lie one unit apart),
// exponents, long digit strings and words that are not numbers; clustered, only values near one
// value and words that are not numbers.
std::string RandomField(std::mt19937_64& random, bool clustered) {
  char text[64];
  const double sign = random() % 2 ? -1 : 1;
  switch (clustered ? 6 + random() % 2 : random() % 6) {
    case 0:
      std::snprintf(text, sizeof text, "%.2f", sign * static_cast<double>(random() % 1000000) / 100);
      break;
    case 1:  // 17 significant digits around one value: neighbouring doubles and ties
      std::snprintf(text, sizeof text, "%.16e", sign * (123.456 + 1e-13 * (random() % 5)));
      break;
    case 7:  // 15 significant digits around one value, the doubles of each a few units apart
      std::snprintf(text, sizeof text, "%.12f", sign * (123.456 + 1e-12 * (random() % 8)));
      break;
    case 2:
      std::snprintf(text, sizeof text, "%.3fe%d", sign * (random() % 100000) / 1000.0,
                    static_cast<int>(random() % 60) - 30);
      break;
    case 3:
      std::snprintf(text, sizeof text, "%.0f%07u.5", sign * static_cast<double>(random() % 1000),
                    static_cast<unsigned>(random() % 10000000));
      break;
    case 4:
      return random() % 2 ? "abc" : "-";
    case 5:
      std::snprintf(text, sizeof text, "%.15g", sign * 9007199254.740993 * (1 + random() % 3));
      break;
    case 6:
      return random() % 2 ? "nan" : "+";
  }
  return text;
}

TEST(VertexLineReaderTest, ExtentsAreThoseOfEveryValueRead) {
  std::mt19937_64 random(4);
  for (int round = 0; round < 200; ++round) {
    // Every other round around one value, so that its neighbours are the extremes.
    const bool clustered = round % 2 == 1;
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
      lines.push_back(RandomField(random, clustered) + " " + RandomField(random, clustered) + " " +
                      RandomField(random, clustered));
    }
    const PointExtents expected = ReadEveryValue(lines);
    ExpectSameExtents(ReadLines(lines, false), expected);
    ExpectSameExtents(ReadLines(lines, true), expected);
  }
}

TEST(VertexLineReaderTest, AValueBeyondTheDoublesOverflowsWhereverTheOthersLie) {
  for (const char* line : {"1 2 3\n1e309 0 0", "1 2 3\n0 -1e309 0", "1 2 3\n0.5 0.5 1e400",
                           "1 2 3\n0.5 0.5 -1e400"}) {
    std::vector<std::string> lines;
    const std::string text = line;
    lines.push_back(text.substr(0, text.find('\n')));
    lines.push_back(text.substr(text.find('\n') + 1));
    EXPECT_THROW(ReadLines(lines, false), EOverflow) << line;
  }
  // Beyond even the extended numbers: read as 0, as the seed reads it, and no fault.
  ExpectSameExtents(ReadLines({"1 2 3", "1e5000 0.5 0.5"}, false), ReadEveryValue({"1 2 3"}));
}

}  // namespace
}  // namespace pelmora
