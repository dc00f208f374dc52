// The run with a shaping (see conversion/run/point_filter.h): the point seam's observer is handed
// the kept vertices alone, with the texts they are written with, in file order on one thread and
// on several; the tally counts the vertices left out; a vertex the shaping cannot handle ends the
// run with its reason and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion/input/line_source.h"
#include "conversion/run/conversion_run.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::ScratchFolder;

std::u16string Cloud(int points) {
  std::u16string text =
      u"ply\nformat ascii 1.0\nelement vertex N\nproperty float x\nproperty float y\n"
      u"property float z\nend_header\n";
  for (int i = 0; i < points; ++i) {
    const std::string line = std::to_string(i % 97 - 48) + "." + std::to_string(i % 10) + " " +
                             std::to_string(i % 13) + " " + std::to_string(i % 7 - 3) + "\n";
    text.append(line.begin(), line.end());
  }
  return text;
}

struct Shaped {
  std::vector<std::u16string> Seen;  // "x y z" as handed to the observer
  RunReport Report;
  ConversionOutcome Outcome;
};

Shaped RunShaped(const std::u16string& text, const shaping::ShapingOptionTexts& texts,
                 unsigned cores, const ScratchFolder& folder) {
  shaping::ShapingOptions options;
  shaping::ShapingUsageError error;
  EXPECT_TRUE(shaping::ReadShapingOptions(texts, u'.', options, error));
  Shaped shaped;
  ConversionOptions run;
  run.OutputPath = folder / "out.dxf";
  run.Process.Cores = cores;
  run.Shaping = std::make_shared<RunShaping>(options, false);
  run.Points = [&shaped](const SeamPoint& point) {
    shaped.Seen.push_back(std::u16string(point.XText) + u" " + std::u16string(point.YText) + u" " +
                          std::u16string(point.ZText));
  };
  TextLineSource lines(text);
  shaped.Outcome = RunConversion(lines, run, shaped.Report);
  return shaped;
}

TEST(ShapedRunTest, TheObserverIsHandedTheKeptVerticesAloneInFileOrder) {
  ScratchFolder folder;
  const std::u16string text = Cloud(50000);
  shaping::ShapingOptionTexts crop;
  crop.Box = u"-10,,,10,,";
  crop.SwapXy = true;
  shaping::ShapingOptionTexts thin;
  thin.ZRange = u"-1,1";
  thin.Thin = u"2";
  for (const shaping::ShapingOptionTexts& texts : {crop, thin}) {
    const Shaped one = RunShaped(text, texts, 1, folder);
    ASSERT_EQ(one.Outcome, ConversionOutcome::kWritten);
    const std::string dxf = testing::ReadFile(folder / "out.dxf");
    const Shaped many = RunShaped(text, texts, 4, folder);
    EXPECT_EQ(testing::ReadFile(folder / "out.dxf"), dxf);
    EXPECT_EQ(many.Seen, one.Seen);
    EXPECT_EQ(one.Report.Tally.Points, one.Seen.size());
    EXPECT_EQ(one.Report.Tally.Points + one.Report.Tally.Dropped, 50000u);
    EXPECT_EQ(many.Report.Tally.Points + many.Report.Tally.Dropped, 50000u);
    EXPECT_GT(one.Seen.size(), 0u);
    EXPECT_LT(one.Seen.size(), 50000u);
  }
  // --swap-xy: the observer has the texts as written ("-10.8 12 0" before it lies outside the box).
  EXPECT_EQ(RunShaped(text, crop, 1, folder).Seen.front(), u"0 -9.9 1");
}

TEST(ShapedRunTest, AVertexBeyondTheThinningGridEndsTheRunAndWritesNothing) {
  ScratchFolder folder;
  std::u16string text = Cloud(20000);
  text += u"1e30 0 0\n";
  shaping::ShapingOptionTexts thin;
  thin.Thin = u"0.001";
  for (const unsigned cores : {1u, 4u}) {
    try {
      RunShaped(text, thin, cores, folder);
      ADD_FAILURE() << "no error";
    } catch (const EShapingError& error) {
      EXPECT_NE(error.Message().find(u"20001"), std::u16string::npos) << cores;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.dxf"));
  }
}

}  // namespace
}  // namespace pelmora
