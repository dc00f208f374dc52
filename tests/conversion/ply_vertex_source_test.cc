// Any PLY file read as the vertices of a seven-line ASCII cloud: the same text and the same DXF
// as that text through the default path, for ASCII and both byte orders, every value type,
// vertices that are not finite left out, and a clear error wherever a body breaks its header.
#include "conversion/readers/ply/ply_vertex_source.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "conversion/input/seven_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/run/conversion_run.h"
#include "tests/conversion/in_language.h"
#include "tests/conversion/ply_fixtures.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::PlyBodyWriter;
using testing::PlyEncodingForTest;
using testing::PointForTest;

// Tests that compare an ASCII body too loop over this list. The tests of raw value bytes name the
// two binary orders themselves.
constexpr PlyEncodingForTest kEncodings[] = {
    PlyEncodingForTest::kAscii, PlyEncodingForTest::kLittleEndian, PlyEncodingForTest::kBigEndian};

const char* Name(PlyEncodingForTest encoding) { return testing::FormatLine(encoding); }

// Every line of the seven-line text of the file's vertices, each ended by "\n".
std::string AllLines(const std::string& path) {
  std::unique_ptr<PlyVertexSource> source = PlyVertexSource::Open(path);
  // Open gives null for a file that is no PLY file. The marker text then reaches the failed
  // comparison, in place of a null source being read.
  if (!source) return "<no PLY file>";
  SevenLineSource lines(*source, source->DeclaredVertices());
  std::string text;
  std::u16string_view line;
  while (lines.Next(line)) text += ToUtf8(line) + "\n";
  return text;
}

// The lines after the seven of the header.
std::string VertexLines(const std::string& path) {
  std::string text = AllLines(path);
  // Each pass drops one line with its break. If no break is left, find gives npos, npos + 1 wraps
  // to 0 and nothing is erased, so the marker "<no PLY file>" from AllLines comes through whole
  // and still shows in a failure.
  for (int i = 0; i < 7; ++i) text.erase(0, text.find('\n') + 1);
  return text;
}

// The DXF the run writes from `lines` (or a reader's vertices), or the message of the error it
// throws.
template <class Source>
std::string Convert(Source& lines, const testing::ScratchFolder& folder, unsigned threads,
                    bool flip = true) {
  ConversionOptions options;
  options.Choices.FlipY = options.Choices.FlipZ = flip;
  options.OutputPath = folder / "out.dxf";
  options.Process.Cores = threads;
  // Several conversions in one test share a folder. Without this, a run that writes nothing could
  // be taken for a success by reading back the drawing of the run before it, and the check that a
  // failed run leaves no file would find the old one.
  std::remove(options.OutputPath.c_str());
  try {
    const ConversionOutcome outcome = RunConversion(lines, options);
    // An outcome other than kWritten comes back as its message, so a caller can compare one string
    // whether the run wrote a drawing, ended without one or threw.
    if (outcome != ConversionOutcome::kWritten) return ToUtf8(OutcomeMessage(outcome));
  } catch (const Exception& error) {
    return error.what();
  }
  return testing::ReadFile(options.OutputPath);
}

std::string ConvertPly(const std::string& path, const testing::ScratchFolder& folder,
                       unsigned threads, std::size_t block_size = ByteStream::kDefaultBlockSize,
                       bool flip = true) {
  // Convert catches only what the run throws. This outer try is for Open, which runs before it and
  // may already fail on the header.
  try {
    std::unique_ptr<PlyVertexSource> source = PlyVertexSource::Open(path, block_size);
    return Convert(*source, folder, threads, flip);
  } catch (const Exception& error) {
    return error.what();
  }
}

std::string ConvertText(const std::string& text, const testing::ScratchFolder& folder,
                        bool flip = true) {
  const std::u16string wide = FromUtf8(text);
  TextLineSource lines(wide);
  // The reference is made with one thread, so a PLY run with two or three threads is also checked
  // against the order a single thread gives.
  return Convert(lines, folder, 1, flip);
}

// The points are a pure function of the index, so the text and the PLY file built from them agree.
// x climbs by 0.37 from -250.125, y falls by 1.1 from 1000.5 and z swings between -300 and 300.
// Point 0 is (-250.125, 1000.5, 0) and point 1 is about (-249.755, 999.4, 252.44).
std::vector<PointForTest> SomePoints(std::size_t count) {
  std::vector<PointForTest> points;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i);
    points.push_back({t * 0.37 - 250.125, 1000.5 - t * 1.1, std::sin(t) * 300});
  }
  return points;
}

TEST(PlyVertexSourceTest, HandsOutTheSevenLineHeaderAndOneLinePerVertex) {
  testing::ScratchFolder folder;
  // The second point covers the spellings that are easy to get wrong: a two-digit exponent
  // (1e-05), a nine-digit integer with no exponent, and a zero that keeps its sign (-0).
  const std::vector<PointForTest> points = {{0.1, -2, 3.25}, {1e-5, 123456789, -0.0}};
  for (const PlyEncodingForTest encoding : kEncodings) {
    SCOPED_TRACE(Name(encoding));
    testing::WriteFile(folder / "f.ply", testing::ScannerPly<double>(points, encoding, "double"));
    // The header handed out is the fixed seven-line one. It says ascii and float even though this
    // file declares double properties and may be binary; the values still keep their double texts.
    EXPECT_EQ(AllLines(folder / "f.ply"),
              "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
              "property float z\nend_header\n0.1 -2 3.25\n1e-05 123456789 -0\n");
  }
}

TEST(PlyVertexSourceTest, GivesTheSameDxfAsTheSevenLineTextForEveryEncoding) {
  testing::ScratchFolder folder;
  const std::vector<PointForTest> points = SomePoints(30000);
  const std::string want_double = ConvertText(testing::SevenLinePly<double>(points), folder);
  // The float cloud needs its own reference: rounding to float changes the values, and so the
  // shortest texts that the drawing is made from.
  const std::string want_float = ConvertText(testing::SevenLinePly<float>(points), folder);
  // A drawing starts with the group code "  0". Without this check, two conversions that failed
  // with the same message would compare as equal and the test would pass with no drawing at all.
  ASSERT_EQ(want_double.substr(0, 3), "  0");
  for (const PlyEncodingForTest encoding : kEncodings) {
    SCOPED_TRACE(Name(encoding));
    testing::WriteFile(folder / "d.ply", testing::ScannerPly<double>(points, encoding, "double"));
    testing::WriteFile(folder / "f.ply", testing::ScannerPly<float>(points, encoding, "float32"));
    for (const unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(threads);
      // The comparison is made inside EXPECT_TRUE, so a mismatch reports false and does not print
      // two drawings of 30000 points.
      EXPECT_TRUE(ConvertPly(folder / "d.ply", folder, threads) == want_double);
      EXPECT_TRUE(ConvertPly(folder / "f.ply", folder, threads) == want_float);
      // Blocks that end inside records, lines and values.
      EXPECT_TRUE(ConvertPly(folder / "d.ply", folder, threads, 61) == want_double);
    }
  }
}

// A binary body's vertices are written from their texts, and their values read only where the
// extents need them: the run must still be exactly that of the text. Random bit patterns give
// every digit count, notation and exponent; the edge values give exact integers past 19 digits,
// subnormals, negative zero, and values that sit at every extent in turn.
TEST(PlyVertexSourceTest, AnyFiniteBinaryValueGivesTheDxfOfItsShortestText) {
  // The seed is fixed and the standard defines this generator's output, so a failing value comes
  // back on the next run.
  std::mt19937_64 random(20261215);
  // The mask keeps the sign and the 23 fraction bits of a random word, and the exponent field is
  // put in its place. The shift binds tighter than the |. With 67 and 73 the field runs from 67 to
  // 139, which less the bias of 127 is 2^-60 to 2^12. The field never reaches 255, so neither an
  // infinity nor a NaN can come out.
  auto random_float = [&](int lowest_exponent, int exponents) {
    const auto bits = static_cast<std::uint32_t>(random());
    const std::uint32_t exponent = static_cast<std::uint32_t>(lowest_exponent) +
                                   static_cast<std::uint32_t>(random() % exponents);
    return static_cast<double>(std::bit_cast<float>((bits & 0x807FFFFFu) | exponent << 23));
  };
  // The same for a double, with 52 fraction bits and a bias of 1023: 963 and 73 give fields 963 to
  // 1035, again 2^-60 to 2^12. The exponent is drawn in a statement of its own, which fixes the
  // order of the two calls to random.
  auto random_double = [&](int lowest_exponent, int exponents) {
    const std::uint64_t exponent = static_cast<std::uint64_t>(lowest_exponent) +
                                   random() % static_cast<std::uint64_t>(exponents);
    return std::bit_cast<double>((random() & 0x800FFFFFFFFFFFFFu) | exponent << 52);
  };
  // Magnitudes from 2^-60 to 2^12 keep the frame's grid within its limit.
  std::vector<PointForTest> floats;
  std::vector<PointForTest> doubles;
  for (int i = 0; i < 20000; ++i) {
    // Braced initializers are evaluated from left to right, so x, y and z take their random words
    // in the same order with every compiler.
    floats.push_back({random_float(67, 73), random_float(67, 73), random_float(67, 73)});
    doubles.push_back(
        {random_double(963, 73), random_double(963, 73), random_double(963, 73)});
  }
  const double edges[] = {0.0, -0.0, 0x1p-149, -0x1p-126, 0x1.fffffep+11, -0x1.fffffep+11,
                          0x1p+12, 4000, 4095.5, 2049, 0.1, 1e-5, 9.999999e-7, 1e-7};
  // Edge value i goes to x of vertex 1000 * i, y of vertex 1000 * i + 7 and z of vertex 1000 * i +
  // 14, so it meets random values on the other two axes. Edge 3 lands in vertices 3000, 3007 and
  // 3014. The last of the 14 edges reaches vertex 13014, so a longer list must stay below the
  // 20000 vertices made above.
  for (std::size_t i = 0; i < std::size(edges); ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      // The value is rounded to float here, so that the point holds what a float property can
      // store: 0.1 becomes the double equal to 0.1f.
      floats[1000 * i + 7 * axis][axis] = static_cast<float>(edges[i]);
      doubles[1000 * i + 7 * axis][axis] = edges[i];
    }
  }
  // Texts of exact integers past 19 digits, and the largest values: the run ends in the same
  // error either way.
  std::vector<PointForTest> huge_floats = floats;
  std::vector<PointForTest> huge_doubles = doubles;
  // The huge values go into copies, because one such vertex ends the whole run in an error and
  // would hide what the other vertices give.
  huge_floats[9000] = {0x1.fffffep+127, -0x1p+100, 1e22};
  huge_doubles[9000] = {1e22, -0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023};

  testing::ScratchFolder folder;
  for (const bool flip : {true, false}) {
    SCOPED_TRACE(flip ? "flipped" : "as they are");
    const std::string want_float = ConvertText(testing::SevenLinePly<float>(floats), folder, flip);
    const std::string want_double =
        ConvertText(testing::SevenLinePly<double>(doubles), folder, flip);
    const std::string want_huge_float =
        ConvertText(testing::SevenLinePly<float>(huge_floats), folder, flip);
    const std::string want_huge_double =
        ConvertText(testing::SevenLinePly<double>(huge_doubles), folder, flip);
    // Only the two ordinary references must be drawings. The huge ones are error messages, which
    // is also why they are compared below with EXPECT_EQ: the texts are short enough to print.
    ASSERT_EQ(want_float.substr(0, 3), "  0");
    ASSERT_EQ(want_double.substr(0, 3), "  0");
    for (const PlyEncodingForTest encoding :
         {PlyEncodingForTest::kLittleEndian, PlyEncodingForTest::kBigEndian}) {
      SCOPED_TRACE(Name(encoding));
      testing::WriteFile(folder / "f.ply", testing::ScannerPly<float>(floats, encoding, "float"));
      testing::WriteFile(folder / "d.ply",
                         testing::ScannerPly<double>(doubles, encoding, "double"));
      for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        const std::size_t block = ByteStream::kDefaultBlockSize;
        EXPECT_TRUE(ConvertPly(folder / "f.ply", folder, threads, block, flip) == want_float);
        EXPECT_TRUE(ConvertPly(folder / "d.ply", folder, threads, block, flip) == want_double);
      }
      testing::WriteFile(folder / "f.ply",
                         testing::ScannerPly<float>(huge_floats, encoding, "float"));
      testing::WriteFile(folder / "d.ply",
                         testing::ScannerPly<double>(huge_doubles, encoding, "double"));
      EXPECT_EQ(ConvertPly(folder / "f.ply", folder, 3, ByteStream::kDefaultBlockSize, flip),
                want_huge_float);
      EXPECT_EQ(ConvertPly(folder / "d.ply", folder, 3, ByteStream::kDefaultBlockSize, flip),
                want_huge_double);
    }
  }
}

TEST(PlyVertexSourceTest, WritesEveryBinaryTypeAsItsShortestText) {
  // float32 values that no short decimal is exactly: each keeps the fewest digits that read
  // back to the same float, not the digits of the double it widens to.
  const struct {
    const char* type;
    // The bytes of x as a little-endian file holds them. Values with a zero byte need the explicit
    // length, since a string built from a plain literal stops at the first zero.
    std::string little_endian_x;
    const char* text;
  } rows[] = {
      {"float", std::string("\xCD\xCC\xCC\x3D", 4), "0.1"},
      {"float32", std::string("\xAB\xAA\xAA\x3E", 4), "0.33333334"},
      {"float", std::string("\xFF\xFF\x7F\x7F", 4), "3.4028235e+38"},
      {"float", std::string("\x01\x00\x00\x00", 4), "1e-45"},
      {"float", std::string("\x00\x00\x00\x80", 4), "-0"},
      {"double", std::string("\x9A\x99\x99\x99\x99\x99\xB9\x3F", 8), "0.1"},
      {"float64", std::string("\xF1\x68\xE3\x88\xB5\xF8\xE4\x3E", 8), "1e-05"},
      {"char", "\x80", "-128"},
      {"uint8", "\xFF", "255"},
      {"short", std::string("\x00\x80", 2), "-32768"},
      {"ushort", "\xFF\xFF", "65535"},
      {"int", std::string("\x00\x00\x00\x80", 4), "-2147483648"},
      {"uint32", "\xFF\xFF\xFF\xFF", "4294967295"},
  };
  testing::ScratchFolder folder;
  // The declared type alone decides how the bytes read: 00 00 00 80 stands in the table twice,
  // giving -0 as a float and -2147483648 as an int.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    for (const bool big : {false, true}) {
      std::string x = row.little_endian_x;
      // Reversing the bytes of a single value turns it into its big-endian form, so the short 00
      // 80 becomes 80 00 and must still read as -32768. y and z are one byte each and have no byte
      // order.
      if (big) x = std::string(x.rbegin(), x.rend());
      const std::string header = std::string("ply\nformat binary_") + (big ? "big" : "little") +
                                 "_endian 1.0\nelement vertex 1\nproperty " + row.type +
                                 " x\nproperty uchar y\nproperty uchar z\nend_header\n";
      testing::WriteFile(folder / "t.ply", header + x + "\x07\x08");
      EXPECT_EQ(VertexLines(folder / "t.ply"), std::string(row.text) + " 7 8\n");
    }
  }
}

TEST(PlyVertexSourceTest, ReadsVerticesThatHoldAList) {
  // Each record of another size: read property by property, the list passed by its length.
  testing::ScratchFolder folder;
  for (const PlyEncodingForTest encoding : kEncodings) {
    SCOPED_TRACE(Name(encoding));
    PlyBodyWriter body(encoding);
    // The types given to Value must follow the properties of the header below: float x, a uchar
    // length, that many shorts, double y, int z. In a binary body the first record takes 4 + 1 + 2
    // * 2 + 8 + 4 = 21 bytes and the second, with an empty list, 17, so y and z have no fixed
    // offset.
    body.Value(1.5f).Value<std::uint8_t>(2).Value<std::int16_t>(-7).Value<std::int16_t>(8);
    body.Value(-2.25).Value<std::int32_t>(3).EndRecord();
    body.Value(0.1f).Value<std::uint8_t>(0).Value(1e-5).Value<std::int32_t>(-4).EndRecord();
    const std::string header = std::string("ply\n") + testing::FormatLine(encoding) +
                               "element vertex 2\nproperty float x\n"
                               "property list uchar short samples\nproperty double y\n"
                               "property int z\nend_header\n";
    testing::WriteFile(folder / "l.ply", header + body.Bytes());
    // The list items -7 and 8 must not appear. Each coordinate keeps the text of its own type: the
    // float 0.1 stays "0.1" beside a double and an int in the same record.
    EXPECT_EQ(VertexLines(folder / "l.ply"), "1.5 -2.25 3\n0.1 1e-05 -4\n");
    for (const unsigned threads : {1u, 2u}) {
      EXPECT_EQ(ConvertPly(folder / "l.ply", folder, threads),
                ConvertText("ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\n"
                            "property float y\nproperty float z\nend_header\n"
                            "1.5 -2.25 3\n0.1 1e-05 -4\n",
                            folder));
    }
  }
}

TEST(PlyVertexSourceTest, LeavesOutAndCountsVerticesThatAreNotFinite) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The three vertices to be left out have their bad value in x, y and z in turn, so a check that
  // looked at only some of the axes would fail here.
  const std::vector<PointForTest> points = {
      {1, 2, 3}, {kNaN, 0, 0}, {0, -kInf, 0}, {4, 5, 6}, {0, 0, kNaN}};
  testing::ScratchFolder folder;
  for (const PlyEncodingForTest encoding : kEncodings) {
    SCOPED_TRACE(Name(encoding));
    testing::WriteFile(folder / "n.ply", testing::ScannerPly<float>(points, encoding, "float"));
    std::unique_ptr<PlyVertexSource> source = PlyVertexSource::Open(folder / "n.ply");
    SevenLineSource lines(*source, source->DeclaredVertices());
    std::u16string_view line;
    std::string body;
    for (int i = 0; lines.Next(line); ++i) {
      if (i >= 7) body += ToUtf8(line) + "\n";
    }
    EXPECT_EQ(body, "1 2 3\n4 5 6\n");
    // The count is asked for only after the last line has been drawn, as vertices are found to be
    // not finite while the body is read.
    EXPECT_EQ(source->LeftOut(), 3u);
  }
  // Read by the run's workers in chunks, too.
  std::vector<PointForTest> many = SomePoints(20000);
  std::vector<PointForTest> kept;
  for (std::size_t i = 0; i < many.size(); ++i) {
    // This hits vertices 999, 1999 and so on up to 19999, 20 in all, which is the count expected
    // below. The axis is i % 3: x for 999, y for 1999, z for 2999.
    if (i % 1000 == 999) {
      many[i][i % 3] = i % 2 == 0 ? kNaN : -kInf;
    } else {
      kept.push_back(many[i]);
    }
  }
  const std::string want = ConvertText(testing::SevenLinePly<float>(kept), folder);
  for (const unsigned threads : {1u, 3u}) {
    testing::WriteFile(folder / "n.ply",
                       testing::ScannerPly<float>(many, PlyEncodingForTest::kBigEndian, "float"));
    // The source is opened here and not through ConvertPly, because LeftOut must be asked of the
    // same object after the run.
    std::unique_ptr<PlyVertexSource> source = PlyVertexSource::Open(folder / "n.ply");
    EXPECT_TRUE(Convert(*source, folder, threads) == want);
    EXPECT_EQ(source->LeftOut(), 20u);
  }
  // ASCII spells them in several ways; a NaN in another property keeps the vertex.
  testing::WriteFile(folder / "a.ply",
                     "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\n"
                     "property float y\nproperty float z\nproperty float nx\nend_header\n"
                     "nan 1 2 0\n1 -INF 2 0\n1 2 +Infinity 0\n-NaN 1 1 0\n7 8 9 nan\n");
  EXPECT_EQ(VertexLines(folder / "a.ply"), "7 8 9\n");
  // With every vertex left out, the run still has its eighth line: an empty one.
  testing::WriteFile(folder / "all.ply", testing::ScannerPly<double>(
                                             {{kNaN, 0, 0}}, PlyEncodingForTest::kAscii, "double"));
  EXPECT_EQ(VertexLines(folder / "all.ply"), "\n");
  EXPECT_EQ(ConvertPly(folder / "all.ply", folder, 1),
            ConvertText("ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\n"
                        "property float y\nproperty float z\nend_header\n\n",
                        folder));
}

// A word too large for its property's type is read by a C reader as an infinity: the vertex is
// left out and counted, and the run goes on, where the too-large coordinate once ended it with
// a floating-point overflow. A word that is finite for its type keeps its text.
TEST(PlyVertexSourceTest, AWordTooLargeForItsTypeLeavesOutItsVertex) {
  testing::ScratchFolder folder;
  // x and y are double and z is float, so the limit differs by column: 3.5e38 is kept in x, but in
  // z it is past the largest float, about 3.4028235e38, and drops its vertex.
  const std::string header =
      "ply\nformat ascii 1.0\nelement vertex 6\nproperty double x\nproperty double y\n"
      "property float z\nend_header\n";
  testing::WriteFile(folder / "limits.ply", header +
                                                "1.8e+308 1 2\n"      // %g of the largest double
                                                "1 -1e309 2\n"        // beyond any double
                                                "1 2 3.5e38\n"        // beyond any float
                                                "3.5e38 -2.5 1e38\n"  // a double's, a float's
                                                "1 2 -3.4028235e38\n"
                                                "0.5 0.25 1\n");
  // The words of an ASCII body pass through as they were written: 3.5e38 does not become 3.5e+38,
  // the form a binary value would be given.
  EXPECT_EQ(VertexLines(folder / "limits.ply"),
            "3.5e38 -2.5 1e38\n1 2 -3.4028235e38\n0.5 0.25 1\n");

  testing::WriteFile(folder / "big.ply",
                     header +
                         "1.8e+308 1 2\n120.5 -2.5 1e-3\n1 -1e309 2\n1 2 3.5e38\n"
                         "-7 8e2 9\n0.5 0.25 1\n");
  std::unique_ptr<PlyVertexSource> source = PlyVertexSource::Open(folder / "big.ply");
  const std::string drawing = Convert(*source, folder, 1);
  // Checked first, so that the comparison after it cannot pass on two equal error messages.
  EXPECT_EQ(drawing.substr(0, 12), "  0\r\nSECTION");
  EXPECT_EQ(drawing, ConvertText("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                 "property float y\nproperty float z\nend_header\n"
                                 "120.5 -2.5 1e-3\n-7 8e2 9\n0.5 0.25 1\n",
                                 folder));
  EXPECT_EQ(source->LeftOut(), 3u);
}

TEST(PlyVertexSourceTest, ATruncatedBodyIsAnErrorAndWritesNoFile) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the messages below
  const std::vector<PointForTest> points = SomePoints(20000);
  testing::ScratchFolder folder;
  // The cuts follow the layout of the binary float file: two "material" records, 20000 vertices of
  // 17 bytes, then two faces of 30 bytes together. Cutting 30 + 17 * 4 takes the faces and exactly
  // four vertices, leaving 19996. Cutting 30 + 17 * 20000 + 1 takes every vertex and one byte of
  // the second material. A change to the fixture's elements changes these numbers and the line
  // numbers of the ASCII rows.
  const struct {
    PlyEncodingForTest encoding;
    std::size_t cut;  // bytes taken off the end
    const char* error;
  } rows[] = {
      {PlyEncodingForTest::kAscii, 1, ""},  // the last line's break is not needed
      {PlyEncodingForTest::kAscii, 2, "line 20020: too few values for element \"face\"."},
      {PlyEncodingForTest::kAscii, 10,
       "line 20020: the file ends before element \"face\" is complete (1 of 2 read)."},
      {PlyEncodingForTest::kAscii, 300000, "line 11591: too few values for element \"vertex\"."},
      {PlyEncodingForTest::kLittleEndian, 1,
       "the file ends early, in element \"face\" (1 of 2 read)."},
      {PlyEncodingForTest::kBigEndian, 30 + 17 * 4,
       "the file ends early, in element \"vertex\" (19996 of 20000 read)."},
      {PlyEncodingForTest::kBigEndian, 30 + 17 * 20000 + 1,
       "the file ends early, in element \"material\" (1 of 2 read)."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    std::string bytes = testing::ScannerPly<float>(points, row.encoding, "float");
    bytes.resize(bytes.size() - row.cut);
    testing::WriteFile(folder / "cut.ply", bytes);
    for (const unsigned threads : {1u, 2u}) {
      // 4093 is not a multiple of the 17-byte vertex (17 * 240 + 13), so blocks end inside
      // records, and a record split between two blocks must not be taken for a truncated one.
      const std::string result = ConvertPly(folder / "cut.ply", folder, threads, 4093);
      if (*row.error == '\0') {
        EXPECT_EQ(result.substr(0, 3), "  0");
        continue;
      }
      EXPECT_EQ(result, row.error);
      // Only the input may be left. The first row does write out.dxf, and Convert removes it at
      // the start of the next run, so a drawing found here would come from the failed run itself.
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"cut.ply"});
    }
  }
}

TEST(PlyVertexSourceTest, ABodyThatBreaksItsHeaderNamesTheLine) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the messages below
  const std::string header =
      "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
      "property uchar z\nelement face 1\nproperty list uchar int i\nend_header\n";
  const struct {
    std::string body;
    const char* error;
  } rows[] = {
      {"1 2 3\n1 2 abc\n3 0 1 2\n", "line 11: \"abc\" is not a number of type uchar."},
      {"1 2 3\n1 2 256\n3 0 1 2\n", "line 11: \"256\" is not a number of type uchar."},
      {"1 2 3\n1,5 2 3\n3 0 1 2\n", "line 11: \"1,5\" is not a number of type float."},
      {"1 2 3\n0x10 2 3\n3 0 1 2\n", "line 11: \"0x10\" is not a number of type float."},
      {"1 2 3\n1 2\n3 0 1 2\n", "line 11: too few values for element \"vertex\"."},
      {"1 2 3\n1 2 3 4\n3 0 1 2\n", "line 11: more values than element \"vertex\" has properties."},
      {"1 2 3\n\n  \n1 2 3\n3 0 1\n", "line 14: too few values for element \"face\"."},
      {"1 2 3\n1 2 3\n3 0 1 2.5\n", "line 12: \"2.5\" is not a number of type int."},
      {"1 2 3\n1 2 3\n-1\n", "line 12: \"-1\" is not a number of type uchar."},
      {"1 2 3\n1 2 3\n",
       "line 12: the file ends before element \"face\" is complete (0 of 1 read)."},
      {"1 2 3\r\n1 2 3\r\n3 0 1 2\r\n\r\n", ""},  // CR LF, and blank lines after the end
  };
  testing::ScratchFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    testing::WriteFile(folder / "b.ply", header + row.body);
    const std::string dxf = ConvertPly(folder / "b.ply", folder, 1);
    if (*row.error == '\0') {
      EXPECT_EQ(dxf.substr(0, 3), "  0");
    } else {
      EXPECT_EQ(dxf, row.error);
    }
  }
  // A negative list length in a binary body.
  testing::WriteFile(folder / "neg.ply",
                     "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty uchar x\n"
                     "property uchar y\nproperty uchar z\nelement face 1\n"
                     "property list char int i\nend_header\n\x01\x02\x03\xFF");
  // The length byte FF is -1 as a signed char, and the body ends right after it, so the length
  // must be refused before any item is looked for. A binary body has no lines, so the message
  // gives the element and the record's number, counted from 1.
  EXPECT_EQ(ConvertPly(folder / "neg.ply", folder, 1),
            "a list of element \"face\" (number 1) has a negative length.");
}

TEST(PlyVertexSourceTest, TellsWhetherAFileIsAPlyFileItReads) {
  testing::ScratchFolder folder;
  testing::WriteFile(
      folder / "good.ply",
      testing::ScannerPly<float>({{1, 2, 3}}, PlyEncodingForTest::kBigEndian, "float"));
  testing::WriteFile(folder / "no_z.ply",
                     "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
                     "property float y\nend_header\n1 2\n");
  testing::WriteFile(folder / "text.txt", "hello\n");
  const std::string binary = testing::ScannerPly<float>({{1, 2, 3}, {4, 5, 6}},
                                                        PlyEncodingForTest::kLittleEndian, "float");
  // The 31 bytes are the 30 of the two faces and one byte of the last vertex.
  testing::WriteFile(folder / "cut_vertex.ply", binary.substr(0, binary.size() - 31));
  // Three floats need 12 bytes and the body has 11. With no list in the file, its size follows
  // from the header alone, so the missing byte shows without reading the vertices.
  testing::WriteFile(folder / "short_body.ply",
                     "ply\nformat binary_little_endian 1.0\n"
                     "element vertex 1\nproperty float x\n"
                     "property float y\nproperty float z\n"
                     "end_header\n01234567890");
  EXPECT_TRUE(PlyHeaderReadable(folder / "good.ply"));
  // A body with lists (here the faces) is not measured, so a cut one still passes.
  EXPECT_TRUE(PlyHeaderReadable(folder / "cut_vertex.ply"));
  EXPECT_FALSE(PlyHeaderReadable(folder / "short_body.ply"));
  EXPECT_FALSE(PlyHeaderReadable(folder / "no_z.ply"));
  EXPECT_FALSE(PlyHeaderReadable(folder / "text.txt"));
  // A file that cannot be opened answers false here and does not throw, so the question can be put
  // to any path.
  EXPECT_FALSE(PlyHeaderReadable(folder / "missing.ply"));
  // A text that is no PLY file is not an error to Open but a null result, unlike a PLY file whose
  // body breaks its header, which ends in an exception.
  EXPECT_EQ(PlyVertexSource::Open(folder / "text.txt"), nullptr);
}

}  // namespace
}  // namespace pelmora
