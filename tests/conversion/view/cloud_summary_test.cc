// The view's summary of a cloud: the count, extents, density images and DXF size it keeps are
// those of the run that "to DXF" makes of the same text, for every flip, mesh and pitch, without
// the points being read again.
#include "conversion/view/cloud_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "conversion/input/line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/run/conversion_run.h"
#include "conversion/view/drawing_preview.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::Ply;
using testing::ScratchFolder;

CloudSummary Summarise(std::u16string_view text, unsigned cores = 1, int code_page = 1252) {
  TextLineSource lines(text);
  ProcessSettings process;
  process.CodePage = code_page;
  process.Cores = cores;
  return SummariseText(lines, process);
}

struct SizeCase {
  const char* name;
  std::u16string text;
  int code_page;
};

// Texts whose flipped coordinates grow, shrink or keep their length: signs, zeros, exponents,
// digits beyond what a double holds, texts that are no numbers (ASCII or not), comma fields.
std::vector<SizeCase> SizeCases() {
  return {
      {"plain", Ply({u"1.5 2.25 3", u"-4 -5.5 -6", u"0 0 0"}), 1252},
      {"signs and zeros", Ply({u"-0 +0 -0.0", u"+1 -2 +3", u"0.000 -0.000 00"}), 1252},
      {"exponents and long digits",
       Ply({u"123456789012345678901234 -2.5E-7 1e3", u"0.1234567890123456789 -9e300 4.9e-324"}),
       1252},
      {"no numbers", Ply({u"abc x1 --", u"1 2 あ", u"あ い う"}), 932},
      {"commas and quotes", Ply({u"1,\"-2\",3", u" 4 ,5, -6 ", u"7 8 9 10"}), 1252},
      {"few lines", Ply({u"1 2", u"", u"3 4 5"}), 1252},
      {"no points", Ply({u""}), 1252},
      {"a header alone, refused", Ply({}), 1252},
  };
}

// The drawing the window writes from `text` with these choices, as a real run writes it.
// "outcome N, B bytes", or the fault's message.
std::string Outcome(ConversionOutcome outcome, std::uint64_t bytes) {
  return "outcome " + std::to_string(static_cast<int>(outcome)) + ", " + std::to_string(bytes) +
         " bytes";
}

std::string RunOn(std::u16string_view text, const ConversionOptions& options) {
  TextLineSource lines(text);
  std::filesystem::remove(options.OutputPath);
  try {
    const ConversionOutcome outcome = RunConversion(lines, options);
    const bool written = std::filesystem::exists(options.OutputPath);
    return Outcome(outcome, written ? std::filesystem::file_size(options.OutputPath) : 0);
  } catch (const Exception& fault) {
    return fault.what();
  }
}

std::string PreviewOf(const CloudSummary& summary, const ConversionOptions& options) {
  try {
    const DrawingPreview preview = PreviewDrawing(summary, options);
    // The frame's bytes counted apart, as the window counts a large grid's, add up the same.
    const DrawingPreview apart = PreviewDrawing(summary, options, 0);
    if (preview.Outcome == ConversionOutcome::kWritten) {
      if (!preview.BytesKnown || apart.BytesKnown) return "bytes not known as they should be";
      const std::uint64_t frame = *FrameAndTrailerBytes(apart.Frame, apart.MakesMesh,
                                                        options.Process.CodePage, options.Style);
      if (apart.Bytes + frame != preview.Bytes) return "frame counted apart differs";
    }
    return Outcome(preview.Outcome, preview.Bytes);
  } catch (const Exception& fault) {
    return fault.what();
  }
}

TEST(CloudSummaryTest, SizeAndCountAreThoseOfTheRunForEveryChoice) {
  ScratchFolder folder;
  const std::string dxf = folder / "drawing.dxf";
  for (const SizeCase& c : SizeCases()) {
    {
      TextLineSource lines(c.text);
      ConversionOptions options;
      options.OutputPath = dxf;
      options.Choices.PitchText = u"1e300";  // a frame for the largest coordinates too
      RunReport report;
      RunConversion(lines, options, report);
      EXPECT_EQ(Summarise(c.text, 1, c.code_page).Points, report.Tally.Points) << c.name;
    }
    for (const unsigned cores : {1u, 3u}) {
      const CloudSummary summary = Summarise(c.text, cores, c.code_page);
      for (const bool flip_y : {false, true}) {
        for (const bool flip_z : {false, true}) {
          for (const bool mesh : {false, true}) {
            for (const char16_t* pitch : {u"50.0", u"0.5", u"1e3", u"-2", u"abc", u"1e300"}) {
              SCOPED_TRACE(
                  ::testing::Message()
                  << c.name << " cores " << cores << " flip y " << flip_y << " z " << flip_z
                  << " mesh " << mesh << " pitch "
                  << std::string(pitch, pitch + std::char_traits<char16_t>::length(pitch)));
              ConversionOptions options;
              options.Choices = {flip_y, flip_z, mesh, pitch, u'.'};
              options.Process.CodePage = c.code_page;
              options.OutputPath = dxf;
              EXPECT_EQ(PreviewOf(summary, options), RunOn(c.text, options));
            }
          }
        }
      }
    }
  }
}

TEST(CloudSummaryTest, ExtentsBoundsAndCountsComeFromTheUnflippedValues) {
  const CloudSummary summary = Summarise(Ply({u"2 -3 5", u"-1 4 -7", u"10 1 2", u"x y z"}));
  EXPECT_EQ(summary.Points, 4u);
  // The run's extents start at 0; the points' own bounds do not.
  EXPECT_EQ(summary.Extents.MaxX, 10);
  EXPECT_EQ(summary.Extents.MinX, -1);
  EXPECT_EQ(summary.Extents.MaxY, 4);
  EXPECT_EQ(summary.Extents.MinY, -3);
  EXPECT_EQ(summary.Extents.MaxZ, 5);
  EXPECT_EQ(summary.X.Min, -1);
  EXPECT_EQ(summary.X.Max, 10);
  EXPECT_EQ(summary.Y.Min, -3);
  EXPECT_EQ(summary.Y.Max, 4);
  EXPECT_EQ(summary.Z.Min, -7);
  EXPECT_EQ(summary.Z.Max, 5);

  const CloudSummary far = Summarise(Ply({u"566000.5 4000000.25 12", u"566001 4000001 13"}));
  EXPECT_EQ(far.Extents.MinX, 0);
  EXPECT_EQ(far.Extents.MaxX, 566001);
  EXPECT_EQ(far.X.Min, 566000.5);
  EXPECT_EQ(far.Y.Max, 4000001);
}

TEST(CloudSummaryTest, ARefusedTextIsNotSummarised) {
  const CloudSummary summary = Summarise(u"ply\r\nformat binary_little_endian 1.0\r\n");
  EXPECT_FALSE(summary.Accepted);
  EXPECT_EQ(summary.Points, 0u);
  ConversionOptions options;
  EXPECT_EQ(PreviewDrawing(summary, options).Outcome, ConversionOutcome::kRefused);
}

TEST(CloudSummaryTest, CountingALargeFrameStopsWhenAsked) {
  PointExtents extents;
  extents.MaxX = 1000;
  const ReferenceFrame frame = SizeReferenceFrame(extents, 0.001, true);
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(FrameAndTrailerBytes(frame, true, 1252, DxfStyle(), &stop));
}

TEST(CloudSummaryTest, AZeroPitchFaultsAsTheRunDoes) {
  const CloudSummary summary = Summarise(Ply({u"1 2 3"}));
  ConversionOptions options;
  options.Choices.PitchText = u"0";
  EXPECT_THROW(PreviewDrawing(summary, options), EZeroDivide);
}

// The total of every cell, and the cell that holds (u, v).
std::uint64_t Total(const DensityRaster& raster) {
  std::uint64_t total = 0;
  for (int row = 0; row < raster.Rows(); ++row) {
    for (int column = 0; column < raster.Columns(); ++column) total += raster.At(column, row);
  }
  return total;
}

std::uint32_t CountAt(const DensityRaster& raster, double u, double v) {
  // Quotients by a power of two are exact and never overflow, where a difference might.
  const double cell = raster.CellSize();
  const int column = static_cast<int>(std::floor(u / cell) - std::floor(raster.Left() / cell));
  const int row = static_cast<int>(std::floor(v / cell) - std::floor(raster.Bottom() / cell));
  if (column < 0 || row < 0 || column >= raster.Columns() || row >= raster.Rows()) return 0;
  return raster.At(column, row);
}

TEST(DensityRasterTest, CountsEveryPointInItsCellWhateverTheOrder) {
  // A square of 100 x 100 units with 3 points at one corner and one at each other corner,
  // grown from a single point, so the cells widen many times on the way.
  std::vector<std::pair<double, double>> points = {{0, 0},   {0, 0},     {0.001, 0.001}, {100, 0},
                                                   {0, 100}, {100, 100}, {50, 50}};
  for (int i = 0; i < 1000; ++i) points.emplace_back(25 + i * 0.01, 75);
  DensityRaster first;
  for (const auto& [u, v] : points) first.Add(u, v);
  EXPECT_LE(first.Columns(), DensityRaster::kCells);
  EXPECT_LE(first.Rows(), DensityRaster::kCells);
  EXPECT_EQ(Total(first), points.size());
  EXPECT_LE(first.Left(), 0);
  EXPECT_GE(first.Left() + first.Columns() * first.CellSize(), 100);
  // 100 over at most 1024 cells of a power of two: 1/8 wide.
  EXPECT_EQ(first.CellSize(), 0.125);
  EXPECT_EQ(CountAt(first, 0, 0), 3u);
  EXPECT_EQ(CountAt(first, 100, 100), 1u);
  EXPECT_EQ(CountAt(first, 50, 50), 1u);
  EXPECT_EQ(first.Peak(), 13u);  // 0.125 / 0.01 points of the line in a cell, at most

  std::mt19937 random(7);
  std::shuffle(points.begin(), points.end(), random);
  DensityRaster shuffled;
  for (const auto& [u, v] : points) shuffled.Add(u, v);
  ASSERT_EQ(shuffled.Columns(), first.Columns());
  ASSERT_EQ(shuffled.Rows(), first.Rows());
  EXPECT_EQ(shuffled.Left(), first.Left());
  EXPECT_EQ(shuffled.Bottom(), first.Bottom());
  for (int row = 0; row < first.Rows(); ++row) {
    for (int column = 0; column < first.Columns(); ++column) {
      ASSERT_EQ(shuffled.At(column, row), first.At(column, row)) << column << "," << row;
    }
  }
}

TEST(DensityRasterTest, KeepsFarAndTinyCloudsWithinItsCells) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
  } cases[] = {
      {"one point", {{3, 4}}},
      {"zero", {{0, 0}, {0, 0}}},
      {"far from the origin", {{566000.5, 4000000.25}, {566010.5, 4000020.25}}},
      {"tiny apart", {{1, 1}, {1 + 1e-12, 1}}},
      {"the double range", {{-1e308, 5e-324}, {1e308, -1e308}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DensityRaster raster;
    for (const auto& [u, v] : c.points) raster.Add(u, v);
    EXPECT_GE(raster.Columns(), 1);
    EXPECT_LE(raster.Columns(), DensityRaster::kCells);
    EXPECT_LE(raster.Rows(), DensityRaster::kCells);
    EXPECT_EQ(Total(raster), c.points.size());
    for (const auto& [u, v] : c.points) EXPECT_GE(CountAt(raster, u, v), 1u);
  }
}

TEST(CloudSummaryTest, TheImagesHoldThePointsUnflipped) {
  const CloudSummary summary =
      Summarise(Ply({u"0 0 0", u"10 20 -30", u"10 20 -30", u"-10 -20 30"}), 2);
  for (const DensityRaster* raster : {&summary.Plan, &summary.Front, &summary.Side}) {
    EXPECT_EQ(Total(*raster), 4u);
  }
  EXPECT_EQ(CountAt(summary.Plan, 10, 20), 2u);
  EXPECT_EQ(CountAt(summary.Plan, 10, -20), 0u);
  EXPECT_EQ(CountAt(summary.Front, 10, -30), 2u);
  EXPECT_EQ(CountAt(summary.Side, -20, 30), 1u);
}

}  // namespace
}  // namespace pelmora
