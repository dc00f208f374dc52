// The point seam: every reading hands each POINT it writes to the observer, with its numbers and
// source texts, in file order, the same on one thread as on several.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/messages/utf.h"
#include "conversion/numbers/flipped_field.h"
#include "conversion/numbers/format_number.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/conversion_run.h"
#include "tests/conversion/las_fixtures.h"
#include "tests/conversion/ply_fixtures.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::PlyEncodingForTest;
using testing::PointForTest;
using testing::ScratchFolder;

// Runs whole conversions with an observer in ConversionOptions::Points and compares what it was
// handed with the POINT entities in the DXF written. The helpers build input bytes for the text,
// table and LAS readings; RunObserved converts such a file on a given number of cores and returns
// the observed points with the output. The run on one core is first checked against its own DXF
// and then serves as the reference for two and four cores. A second test lets the observer throw
// in the middle of a run and checks what is left on disk.
struct ObservedPoint {
  Extended Values[3];
  std::u16string Texts[3];

  // Stricter than comparing the values: signbit tells -0 from 0, which != treats as equal, and the
  // source texts must match too. A NaN is unequal even to itself, so a point holding one would
  // never match.
  bool operator==(const ObservedPoint& other) const {
    for (int axis = 0; axis < 3; ++axis) {
      if (Values[axis] != other.Values[axis] ||
          std::signbit(Values[axis]) != std::signbit(other.Values[axis]) ||
          Texts[axis] != other.Texts[axis]) {
        return false;
      }
    }
    return true;
  }
};

struct ObservedRun {
  std::vector<ObservedPoint> Points;
  std::string Dxf;
};

// Runs `path` read as `reading` on `cores` with an observer that keeps every point.
ObservedRun RunObserved(const std::string& path, Reading reading, unsigned cores,
                        const ScratchFolder& folder) {
  ObservedRun run;
  ConversionOptions options;
  options.OutputPath = folder / "out.dxf";
  options.Process.Cores = cores;
  // The texts are copied into strings of their own, so the points kept do not depend on the
  // reader's buffers after the call. The push_back takes no lock, so the observer relies on being
  // called by one thread at a time, on several cores too.
  options.Points = [&run](const SeamPoint& point) {
    run.Points.push_back(ObservedPoint{
        {point.X, point.Y, point.Z},
        {std::u16string(point.XText), std::u16string(point.YText), std::u16string(point.ZText)}});
  };
  // Runs share one folder, so the output of the run before is removed first; otherwise a run that
  // wrote nothing could pass with the old file. If there is none, the call fails harmlessly.
  std::remove(options.OutputPath.c_str());
  const std::unique_ptr<OpenedInput> input = OpenInput(path, reading, 1252);
  // An input offers either lines of text or vertices, and a null Lines() means that the vertices
  // are to be taken.
  const ConversionOutcome outcome = input->Lines() != nullptr
                                        ? RunConversion(*input->Lines(), options)
                                        : RunConversion(*input->Vertices(), options);
  EXPECT_EQ(outcome, ConversionOutcome::kWritten);
  run.Dxf = testing::ReadFile(options.OutputPath);
  return run;
}

std::string Formatted(Extended value) {
  // FormatNumberInto returns the length it wrote, which bounds the view, so the buffer needs no
  // terminator.
  char16_t text[kMaxFormattedLength];
  return ToUtf8(std::u16string_view(text, FormatNumberInto(value, u'.', text)));
}

// Points enough for several blocks on the workers: fractions, integers, negatives and zeros.
std::vector<PointForTest> ManyPoints(std::size_t count) {
  std::vector<PointForTest> points;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i);
    // Point 0 is (-1000, 0, -0), so a negative zero is among the input; point 3 is about (-998.89,
    // 0.0075, -1). Each seventh y is exactly 0.
    points.push_back({t * 0.37 - 1000.0, i % 7 == 0 ? 0.0 : 2.5e-3 * t, -t / 3.0});
  }
  return points;
}

std::string WindowText(const std::vector<PointForTest>& points) {
  std::string text = testing::SevenLinePly<double>(points);
  // Lines that are not vertices, fields that are not numbers, a fourth field, comma fields.
  text += "1 2\n\nabc 1.50 -0\n7 8 9 10\n\"4\",5,\"6\"\n";
  return text;
}

std::string TableText(const std::vector<PointForTest>& points) {
  std::string text = "x,y,z\n";
  for (const PointForTest& p : points) {
    text += testing::ShortestText(p[0]) + "," + testing::ShortestText(p[1]) + "," +
            testing::ShortestText(p[2]) + "\n";
  }
  // 1e400 is beyond the range of a double but within that of Extended. The zero at the end of
  // -0.250 shows whether the source text is kept as written.
  text += "nan,1,2\n3,inf,4\n1e400,5,6\n0.125,-0.250,12\n";
  return text;
}

std::string LasBytes(const std::vector<PointForTest>& points, double scale) {
  testing::LasFileForTest las;
  las.Scale[0] = las.Scale[1] = las.Scale[2] = scale;
  las.Offset[0] = 1000;
  for (const PointForTest& p : points) {
    // The casts cut off the fraction, and the factors keep 20000 points well within 32 bits. The
    // file's points are therefore not those passed in: x = -1000 is stored as -100000, which scale
    // 0.001 and offset 1000 turn into 900.
    las.Points.push_back({static_cast<std::int32_t>(p[0] * 100),
                          static_cast<std::int32_t>(p[1] * 1000),
                          static_cast<std::int32_t>(p[2] * 10)});
  }
  return las.Bytes();
}

TEST(PointSeamTest, HandsEveryPointOfEveryReadingInFileOrderOnAnyNumberOfThreads) {
  const std::vector<PointForTest> points = ManyPoints(20000);
  std::vector<PointForTest> with_nan = ManyPoints(10);
  with_nan[4][1] = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::string bytes;
    Reading reading;
  };
  const std::string laz_folder = std::string(PELMORA_TEST_DATA_DIR) + "/laz/";
  const Case cases[] = {
      {"window text", WindowText(points), Reading::kWindow},
      {"ascii ply", testing::ScannerPly<float>(points, PlyEncodingForTest::kAscii, "float"),
       Reading::kAnyPly},
      {"binary ply of doubles",
       testing::ScannerPly<double>(points, PlyEncodingForTest::kLittleEndian, "double"),
       Reading::kAnyPly},
      {"big-endian ply of floats with a nan",
       testing::ScannerPly<float>(with_nan, PlyEncodingForTest::kBigEndian, "float"),
       Reading::kAnyPly},
      {"binary ply of ints",
       testing::ScannerPly<std::int32_t>(points, PlyEncodingForTest::kLittleEndian, "int"),
       Reading::kAnyPly},
      {"table", TableText(points), Reading::kTable},
      {"las, decimal scale", LasBytes(points, 0.001), Reading::kLas},
      {"las, other scale", LasBytes(points, 0.00025), Reading::kLas},
      {"laz", testing::ReadFile(laz_folder + "autzen_trim.laz"), Reading::kLaz},
      {"laz, point format 1", testing::ReadFile(laz_folder + "point-time.laz"), Reading::kLaz},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without input, two empty runs would agree with each other and the case would prove nothing.
    ASSERT_FALSE(c.bytes.empty());
    const std::string path = folder / "in";
    testing::WriteFile(path, c.bytes);
    const ObservedRun one = RunObserved(path, c.reading, 1, folder);
    std::vector<testing::Entity> drawn;
    for (testing::Entity& entity : testing::Entities(one.Dxf)) {
      if (entity.Kind == "POINT") drawn.push_back(std::move(entity));
    }
    // Each point as its POINT has it: x as read, y and z flipped.
    ASSERT_EQ(one.Points.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const ObservedPoint& point = one.Points[i];
      // Group 10 holds x with the characters of the source, while groups 20 and 30 hold y and z
      // formatted anew from the flipped values.
      ASSERT_EQ(drawn[i]["10"], ToUtf8(point.Texts[0])) << i;
      ASSERT_EQ(drawn[i]["20"], Formatted(point.Values[1])) << i;
      ASSERT_EQ(drawn[i]["30"], Formatted(point.Values[2])) << i;
      for (int axis = 0; axis < 3; ++axis) {
        // The text read gives the value before the flip.
        const Extended read = FieldReading(point.Texts[axis]).Value();
        // A y read as "2.5" must have been handed over as -2.5. Zeros of either sign pass here,
        // since == does not tell them apart.
        ASSERT_EQ(axis == 0 ? read : -read, point.Values[axis]) << i << " " << axis;
      }
    }
    for (const unsigned cores : {2u, 4u}) {
      SCOPED_TRACE(cores);
      const ObservedRun many = RunObserved(path, c.reading, cores, folder);
      // The outputs are compared as whole files, so a different order of blocks fails here even if
      // the points are the same.
      EXPECT_EQ(many.Dxf, one.Dxf);
      ASSERT_EQ(many.Points.size(), one.Points.size());
      for (std::size_t i = 0; i < one.Points.size(); ++i) {
        ASSERT_TRUE(many.Points[i] == one.Points[i]) << i;
      }
    }
  }
}

// An observer that throws ends the run there, on one thread as on several: its error comes out
// and the previous file is left as it was.
TEST(PointSeamTest, AnObserverThatThrowsEndsTheRunAndLeavesThePreviousFile) {
  ScratchFolder folder;
  const std::string path = folder / "in";
  testing::WriteFile(path, WindowText(ManyPoints(20000)));
  for (const unsigned cores : {1u, 4u}) {
    SCOPED_TRACE(cores);
    ConversionOptions options;
    options.OutputPath = folder / "out.dxf";
    options.Process.Cores = cores;
    testing::WriteFile(options.OutputPath, "previous");
    std::size_t seen = 0;
    options.Points = [&seen](const SeamPoint&) {
      // The throw comes well inside the input of more than 20000 points, so with four cores there
      // is still work left when it happens.
      if (++seen == 12345) throw std::runtime_error("enough");
    };
    const std::unique_ptr<OpenedInput> input = OpenInput(path, Reading::kWindow, 1252);
    EXPECT_THROW(RunConversion(*input->Lines(), options), std::runtime_error);
    // The count stands still at the call that threw: no further point is handed over while the run
    // is being ended.
    EXPECT_EQ(seen, 12345u);
    EXPECT_EQ(testing::ReadFile(options.OutputPath), "previous");
    // A temporary output left behind by the broken run would be a third name.
    EXPECT_EQ(folder.Names().size(), 2u);  // the input and the previous file only
  }
}

}  // namespace
}  // namespace pelmora
