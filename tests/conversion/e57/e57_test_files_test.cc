// Every file of the E57 test set (tests/data/e57, from ../shared/formats/e57-testdata) read as
// its README says: the points kept and left out per file, their bounding box and centroid, the
// exact expected coordinates of the multi-scan files, the six encodings of one cloud agreeing
// to the precision each keeps, and the damaged files refused with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/conversion/e57/e57_test_support.h"
#include "tests/conversion/in_language.h"

namespace pelmora {
namespace {

using testing::E57Reading;
using testing::E57TestFile;
using testing::ReadE57;

struct Fingerprint {
  const char* file;
  std::size_t kept;
  std::uint64_t left_out;
  double min[3];
  double max[3];
  double centroid[3];
};

// From the test set's README, rounded there to 6 decimals.
constexpr Fingerprint kFingerprints[] = {
    {"A_B.e57", 6, 0, {-44.952202, -1.349300, -0.607700}, {-42.639500, 2.057800, 0.666700},
     {-43.914950, -0.053833, 0.267150}},
    {"A_B_different_dims.e57", 2, 0, {83.197845, 537.270325, 4.590276},
     {84.174026, 538.468445, 4.628726}, {83.685936, 537.869385, 4.609501}},
    {"ColouredCubeFloat.e57", 7680, 0, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5},
     {-0.006474, 0.002326, -0.003983}},
    {"bunnyDouble.e57", 30571, 0, {-0.094689, 0.040011, -0.061873}, {0.061009, 0.187321, 0.058799},
     {-0.027513, 0.103078, 0.008644}},
    {"bunnyFloat.e57", 30571, 0, {-0.094689, 0.040011, -0.061873}, {0.061009, 0.187321, 0.058799},
     {-0.027513, 0.103078, 0.008644}},
    {"bunnyInt19.e57", 30571, 0, {-0.094689, 0.040011, -0.061873}, {0.061009, 0.187321, 0.058799},
     {-0.027513, 0.103078, 0.008644}},
    {"bunnyInt21.e57", 30571, 0, {-0.094689, 0.040011, -0.061873}, {0.061009, 0.187321, 0.058799},
     {-0.027513, 0.103078, 0.008644}},
    {"bunnyInt24.e57", 30571, 0, {-0.094689, 0.040011, -0.061873}, {0.061009, 0.187321, 0.058799},
     {-0.027513, 0.103078, 0.008644}},
    {"bunnyInt32.e57", 30571, 0, {-0.094689, 0.040011, -0.061873}, {0.061009, 0.187321, 0.058799},
     {-0.027513, 0.103078, 0.008644}},
    {"cartesian_invalid_state_single.e57", 1, 2, {-1, -2, -3}, {-1, -2, -3}, {-1, -2, -3}},
    {"integer_intensity.e57", 2, 0, {1.1, 2.2, 3.3}, {4.4, 5.5, 6.6}, {2.75, 3.85, 4.95}},
    {"las2e57_no_images_tag.e57", 153, 0, {-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5},
     {-0.005869, -0.000843, -0.000229}},
    {"multiscan_poses.e57", 2039, 381, {-8.975072, -2001.75, -2.381183}, {1001.125, 122.25, 33.125},
     {270.218451, -434.894100, 15.541837}},
    {"multiscan_poses_smallpackets.e57", 2039, 381, {-8.975072, -2001.75, -2.381183},
     {1001.125, 122.25, 33.125}, {270.218451, -434.894100, 15.541837}},
    {"no_ext_namespace.e57", 1, 0, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    {"read_error.e57", 2651, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"scaled_integer_intensity.e57", 2, 0, {1.1, 2.2, 3.3}, {4.4, 5.5, 6.6}, {2.75, 3.85, 4.95}},
    {"testWithNormals.e57", 2, 0, {1, 0, 0}, {2, 0, 0}, {1.5, 0, 0}},
    {"tinyCartesianFloatRgb.e57", 2090, 0, {-9.779530, 4.513879, 295.524689},
     {-6.774238, 7.515460, 298.532166}, {-8.044145, 6.012533, 297.002204}},
    {"tiny_pc_and_images.e57", 2, 0, {0, 0, 0}, {1, 1, 1}, {0.5, 0.5, 0.5}},
    {"tiny_pc_with_extension.e57", 1, 0, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    {"tiny_spherical.e57", 180, 180, {0.000001, -0.499999, 0}, {1, 0.5, 1},
     {0.499746, 0.000005, 0.636922}},
    {"translationWithoutRotation.e57", 4, 0, {4, 5, 6}, {5, 6, 6}, {4.5, 5.5, 6}},
};

TEST(E57TestFilesTest, EveryFileGivesItsCountsBoundsAndCentroid) {
  for (const Fingerprint& row : kFingerprints) {
    SCOPED_TRACE(row.file);
    const E57Reading reading = ReadE57(E57TestFile(row.file));
    EXPECT_EQ(reading.error, "");
    ASSERT_EQ(reading.points.size(), row.kept);
    EXPECT_EQ(reading.left_out, row.left_out);
    for (int axis = 0; axis < 3; ++axis) {
      double low = INFINITY, high = -INFINITY, sum = 0;
      for (const auto& point : reading.points) {
        low = std::min(low, point[axis]);
        high = std::max(high, point[axis]);
        sum += point[axis];
      }
      EXPECT_NEAR(low, row.min[axis], 5e-7) << "axis " << axis;
      EXPECT_NEAR(high, row.max[axis], 5e-7) << "axis " << axis;
      EXPECT_NEAR(sum / static_cast<double>(row.kept), row.centroid[axis], 5e-7) << "axis " << axis;
    }
  }
}

// The test set's largest file, a real scan of 155201 points with a 1.5 MB image, is not copied
// into the project: read where the test set is (PELMORA_E57_TESTDATA, else ../shared beside the
// sources), when it is there.
TEST(E57TestFilesTest, TheRealScanOfTheTestSetGivesItsPoints) {
  const char* folder = std::getenv("PELMORA_E57_TESTDATA");
  const std::string path =
      std::string(folder != nullptr ? folder : PELMORA_E57_SHARED_DIR) + "/pumpAVisualReferenceImage.e57";
  if (!std::ifstream(path)) GTEST_SKIP() << "no " << path;
  const E57Reading reading = ReadE57(path);
  EXPECT_EQ(reading.error, "");
  ASSERT_EQ(reading.points.size(), 155201u);
  EXPECT_EQ(reading.lines[0], "1.702286 -3.193588 -1.841843");
  const double min[3] = {-2.903763, -5.301102, -1.899704};
  const double max[3] = {1.721603, -0.792648, 1.843002};
  const double centroid[3] = {-0.482686, -2.636015, -0.947162};
  for (int axis = 0; axis < 3; ++axis) {
    double low = INFINITY, high = -INFINITY, sum = 0;
    for (const auto& point : reading.points) {
      low = std::min(low, point[axis]);
      high = std::max(high, point[axis]);
      sum += point[axis];
    }
    EXPECT_NEAR(low, min[axis], 5e-7);
    EXPECT_NEAR(high, max[axis], 5e-7);
    EXPECT_NEAR(sum / 155201, centroid[axis], 5e-7);
  }
}

TEST(E57TestFilesTest, FilesWithoutPointsGiveNone) {
  for (const char* file : {"empty.e57", "empty_pc.e57", "ZeroPointsInvalid.e57"}) {
    SCOPED_TRACE(file);
    const E57Reading reading = ReadE57(E57TestFile(file));
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.points.size(), 0u);
    EXPECT_EQ(reading.left_out, 0u);
  }
}

TEST(E57TestFilesTest, MultiScanFilesGiveTheExpectedCoordinatesInFileOrder) {
  std::ifstream expected_file(E57TestFile("multiscan_poses.expected.txt"));
  std::vector<std::array<double, 3>> expected;
  std::string line;
  while (std::getline(expected_file, line)) {
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    int scan = 0;
    std::array<double, 3> point{};
    fields >> scan >> point[0] >> point[1] >> point[2];
    expected.push_back(point);
  }
  ASSERT_EQ(expected.size(), 2039u);
  for (const char* file : {"multiscan_poses.e57", "multiscan_poses_smallpackets.e57"}) {
    SCOPED_TRACE(file);
    const E57Reading reading = ReadE57(E57TestFile(file));
    ASSERT_EQ(reading.points.size(), expected.size()) << reading.error;
    double largest = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        largest = std::max(largest, std::fabs(reading.points[i][axis] - expected[i][axis]));
      }
    }
    EXPECT_LE(largest, 1e-9);
  }
}

TEST(E57TestFilesTest, TheSixEncodingsOfOneCloudAgreeToThePrecisionEachKeeps) {
  const E57Reading doubles = ReadE57(E57TestFile("bunnyDouble.e57"));
  ASSERT_EQ(doubles.points.size(), 30571u);
  // The ScaledIntegers (scale 1e-6) give exact decimals, the same texts in all four files, whose
  // doubles are within a unit in the last place of raw × 1e-6 in binary64, which bunnyDouble
  // holds; the singles are within their rounding.
  const std::vector<std::string> decimals = ReadE57(E57TestFile("bunnyInt32.e57")).lines;
  const struct {
    const char* file;
    double tolerance;
  } rows[] = {{"bunnyInt19.e57", 0}, {"bunnyInt21.e57", 0}, {"bunnyInt24.e57", 0},
              {"bunnyInt32.e57", 0}, {"bunnyFloat.e57", 7.5e-9}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const E57Reading reading = ReadE57(E57TestFile(row.file));
    ASSERT_EQ(reading.points.size(), doubles.points.size());
    double largest = 0;
    for (std::size_t i = 0; i < doubles.points.size(); ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        const double value = reading.points[i][axis];
        const double stored = doubles.points[i][axis];
        // 0: at most one unit in the last place.
        if (row.tolerance == 0 && std::nextafter(stored, value) == value) continue;
        largest = std::max(largest, std::fabs(value - stored));
      }
    }
    EXPECT_LE(largest, row.tolerance);
    if (row.tolerance == 0) {
      EXPECT_EQ(reading.lines, decimals);
    }
  }
}

TEST(E57TestFilesTest, CoordinateTextsAreExactDecimalsOrTheShortestTextsOfDoubles) {
  const struct {
    const char* file;
    std::size_t vertex;
    const char* line;
  } rows[] = {
      // ScaledIntegers of scale 1e-6 without a pose: their exact decimals, all six decimals.
      {"bunnyInt32.e57", 0, "-0.070630 0.040150 0.001226"},
      // A Float double: the shortest text of the double.
      {"integer_intensity.e57", 0, "1.1 2.2 3.3"},
      // A Float single: the shortest text of the double it is.
      {"bunnyFloat.e57", 0, "-0.07062999904155731 0.040150001645088196 0.0012260000221431255"},
      // A translation computes the coordinates: shortest texts.
      {"translationWithoutRotation.e57", 0, "4 5 6"},
      // Spherical coordinates converted.
      {"tiny_spherical.e57", 0, "1 0 0"},
      // 10-bit ScaledIntegers of scale 0.001.
      {"las2e57_no_images_tag.e57", 0, "-0.500 -0.015 -0.432"},
      // A pose of 90 degrees about +Z (its cos 45° inexact) and ScaledInteger offsets: the
      // doubles computed.
      {"multiscan_poses.e57", 0, "60.000000000000014 119.99999999999999 32"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const E57Reading reading = ReadE57(E57TestFile(row.file));
    ASSERT_GT(reading.lines.size(), row.vertex);
    EXPECT_EQ(reading.lines[row.vertex], row.line);
  }
}

TEST(E57TestFilesTest, DamagedFilesAreRefusedWithTheirReasons) {
  const testing::InLanguage english(texts::Language::kEnglish);
  EXPECT_EQ(ReadE57(E57TestFile("corrupt_crc.e57")).error,
            "E57 file: the checksum of page 33 is wrong.");
  EXPECT_EQ(ReadE57(E57TestFile("bad-crc.e57")).error,
            "E57 file: the checksum of page 0 is wrong.");
}

}  // namespace
}  // namespace pelmora
