// How runs end: faults, failures to write, refused grids, and the threads that must not
// change a byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/input/line_source.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/run/conversion_run.h"
#include "conversion/run/run_progress.h"
#include "conversion/text/text_file.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::Entities;
using testing::Entity;
using testing::Ply;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// A line source that fails after handing out `good_lines` lines of `text`.
class FailingLineSource : public LineSource {
 public:
  FailingLineSource(std::u16string_view text, int good_lines)
      : lines_(text), good_lines_(good_lines) {}
  bool Next(std::u16string_view& line) override {
    if (good_lines_-- == 0) throw std::runtime_error("the disk went away");
    return lines_.Next(line);
  }

 private:
  TextLineSource lines_;
  int good_lines_;
};

// A cloud of `points` vertex lines with varied texts: signs, exponents, commas, words.
std::u16string Cloud(int points, std::u16string_view last_line = {}) {
  std::u16string text = Ply({});
  for (int i = 0; i < points; ++i) {
    std::string line = std::to_string((i * 37) % 2001 - 1000) + "." + std::to_string(i % 97) +
                       (i % 5 == 0 ? "," : " ") + std::to_string(-(i % 313)) + "e-1 " +
                       std::to_string((i * 7919) % 5000) + ".125";
    if (i % 1000 == 999) line = "nan word " + std::to_string(i);
    if (i % 777 == 0) line += " 255 255 255";
    text += FromUtf8(line) + u"\r\n";
  }
  text += last_line;
  return text;
}

class RunOutcomesTest : public ::testing::Test {
 protected:
  RunOutcomesTest() { options_.OutputPath = folder_ / "out.dxf"; }

  ConversionOutcome Run(std::u16string_view text) {
    TextLineSource lines(text);
    return RunConversion(lines, options_);
  }

  // The folder holds exactly the old output, unchanged.
  void ExpectOldOutputIntact() {
    EXPECT_EQ(ReadFile(folder_ / "out.dxf"), "old DXF");
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"out.dxf"});
  }

  ScratchFolder folder_;
  ConversionOptions options_;
};

TEST_F(RunOutcomesTest, FaultsEndTheRunWithNothingWritten) {
  struct Case {
    const char* name;
    std::u16string pitch;
    std::u16string text;
    bool flip_z;
  };
  const Case overflows[] = {
      {"pitch 1e400", u"1e400", Ply({u"1 2 3"}), true},
      {"field 0 of 1e400", u"50", Ply({u"1 2 3", u"1e400 2 3"}), true},
      // The extents store of field 1 comes before the POINT that would write -1E400.
      {"flipped field 1 of 1e400", u"50", Ply({u"1 1e400 3"}), true},
      {"unflipped field 2 of -1e400", u"50", Ply({u"1 2 -1e400"}), false},
  };
  for (const Case& c : overflows) {
    SCOPED_TRACE(c.name);
    WriteFile(options_.OutputPath, "old DXF");
    options_.Choices.PitchText = c.pitch;
    options_.Choices.FlipZ = c.flip_z;
    EXPECT_THROW(Run(c.text), EOverflow);
    ExpectOldOutputIntact();
  }

  options_.Choices.FlipZ = true;
  options_.Choices.PitchText = u"0";
  EXPECT_THROW(Run(Ply({u""})), EInvalidOp);       // no points: 0/0
  EXPECT_THROW(Run(Ply({u"5 0 1"})), EInvalidOp);  // Y is divided first
  EXPECT_THROW(Run(Ply({u"5 -1 1"})), EZeroDivide);
  options_.Choices.PitchText = u".";  // a lone separator is 0, not the default
  EXPECT_THROW(Run(Ply({u"1 1 1"})), EZeroDivide);
  options_.Choices.PitchText = u"1e-300";
  EXPECT_THROW(Run(Ply({u"1e10 0 1"})), EInvalidOp);
  options_.Choices.PitchText = u"50";
  EXPECT_THROW(Run(Ply({u"0 0 1e19"})), EInvalidOp);
  ExpectOldOutputIntact();

  // The header check comes before the pitch is read.
  options_.Choices.PitchText = u"1e400";
  EXPECT_EQ(Run(u"ply\r\nformat binary 1.0\r\n\r\n\r\n\r\n\r\nend_header\r\n1 2 3"),
            ConversionOutcome::kRefused);
  ExpectOldOutputIntact();
}

TEST_F(RunOutcomesTest, TheFrameFollowsTheExtents) {
  options_.Choices.FlipZ = false;
  // -120..80 and -30..40 with the pitch 50: grid at X ±50 ±100 ±150 and at Y ±50.
  ASSERT_EQ(Run(Ply({u"-120 -30 5", u"80 40 1021.7"})), ConversionOutcome::kWritten);
  std::vector<Entity> entities = Entities(ReadFile(options_.OutputPath));
  ASSERT_EQ(entities.size(), 2u + 2 + 8 + 2);
  std::vector<std::string> grid;
  for (std::size_t i = 4; i < 12; ++i) {
    grid.push_back(entities[i]["10"] + " " + entities[i]["20"] + " " + entities[i]["11"] + " " +
                   entities[i]["21"] + " " + entities[i]["30"] + " " + entities[i]["62"]);
  }
  EXPECT_EQ(grid, (std::vector<std::string>{
                      "50 -50 50 50 1022 5", "-50 -50 -50 50 1022 5", "100 -50 100 50 1022 5",
                      "-100 -50 -100 50 1022 5", "150 -50 150 50 1022 5",
                      "-150 -50 -150 50 1022 5", "-150 50 150 50 1022 5",
                      "-150 -50 150 -50 1022 5"}));

  // A negative pitch: no grid lines parallel to Y, one pair parallel to X, a negative radius.
  options_.Choices.PitchText = u"-50";
  ASSERT_EQ(Run(Ply({u"120 0 0"})), ConversionOutcome::kWritten);
  entities = Entities(ReadFile(options_.OutputPath));
  ASSERT_EQ(entities.size(), 1u + 2 + 2 + 2);
  EXPECT_EQ(entities[2]["10"], "-50");  // X axis from -HalfX
  EXPECT_EQ(entities[2]["11"], "50");
  EXPECT_EQ(entities[3]["20"], "-50");  // 1 * -50
  EXPECT_EQ(entities[4]["20"], "50");   // -(-50) * 1
  EXPECT_EQ(entities[5].Kind, "CIRCLE");
  EXPECT_EQ(entities[5]["40"], "-50");

  // No vertex lines: axes one pitch long, a grid of four lines, the plane at -1 when flipped.
  options_.Choices.PitchText = u"50.0";
  options_.Choices.FlipZ = true;
  ASSERT_EQ(Run(Ply({u"only two"})), ConversionOutcome::kWritten);
  entities = Entities(ReadFile(options_.OutputPath));
  ASSERT_EQ(entities.size(), 2u + 4 + 2);
  EXPECT_EQ(entities[0]["21"], "50");
  EXPECT_EQ(entities[7]["31"], "-1");
}

TEST_F(RunOutcomesTest, FailuresToWriteAreReportedAndLeaveNothingBehind) {
  WriteFile(folder_ / "plain file", "not a folder");
  std::filesystem::create_directory(folder_ / "a folder");
  const std::string targets[] = {
      folder_ / "plain file/out.dxf",  // a path through a regular file: even root cannot
      folder_ / "missing/out.dxf",
      folder_ / "a folder",  // a folder cannot be replaced by a file
      "",
  };
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    options_.OutputPath = target;
    EXPECT_EQ(Run(Ply({u"1 2 3"})), ConversionOutcome::kNotWritten);
    EXPECT_EQ(ReadFile(folder_ / "plain file"), "not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a folder"));
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "a folder"));
    EXPECT_EQ(folder_.Names().size(), 2u);

    // When a fault comes too, the fault is what the user hears about.
    options_.Choices.PitchText = u"0";
    EXPECT_THROW(Run(Ply({u"1 2 3"})), EZeroDivide);
    options_.Choices.PitchText = u"50.0";
  }
}

// Makes every write beyond `bytes` fail as on a full disk; root is bound by it too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_;
  sighandler_t old_handler_;
};

TEST_F(RunOutcomesTest, AFullDiskLeavesTheOldFileAsItWas) {
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    options_.Process.Cores = threads;
    WriteFile(options_.OutputPath, "old DXF");
    {
      FileSizeLimit limit(64 * 1024);
      EXPECT_EQ(Run(Cloud(60000)), ConversionOutcome::kNotWritten);
      // A fault after the failure to write still wins.
      EXPECT_THROW(Run(Cloud(60000, u"1 2 1e999")), EOverflow);
    }
    ExpectOldOutputIntact();
  }
}

TEST_F(RunOutcomesTest, AGridTooLargeWritesNothing) {
  WriteFile(options_.OutputPath, "old DXF");
  options_.Choices.PitchText = u"0.001";
  EXPECT_EQ(Run(Ply({u"100000 0 0"})), ConversionOutcome::kTooManyMeshLines);
  options_.Choices.PitchText = u"1e-9";  // counts beyond 32 bits
  EXPECT_EQ(Run(Ply({u"100000 0 0"})), ConversionOutcome::kTooManyMeshLines);
  ExpectOldOutputIntact();

  // The sizing's faults come first.
  options_.Choices.PitchText = u"1e-300";
  EXPECT_THROW(Run(Ply({u"1e10 1 0"})), EInvalidOp);
  options_.Choices.PitchText = u"0.001";
  EXPECT_THROW(Run(Ply({u"100000 0 1e300"})), EInvalidOp);
  ExpectOldOutputIntact();

  // Without the grid nothing needs bounding: the frame is sized from the 64-bit quotients.
  options_.Choices.MakeMesh = false;
  options_.Choices.PitchText = u"1e-9";
  ASSERT_EQ(Run(Ply({u"100000 0 0"})), ConversionOutcome::kWritten);
  const std::vector<Entity> entities = Entities(ReadFile(options_.OutputPath));
  ASSERT_EQ(entities.size(), 1u + 4);
  EXPECT_EQ(entities[2]["11"], "100000");
}

TEST_F(RunOutcomesTest, AnErrorOfTheSourceEndsTheRunAfterEarlierFaults) {
  const std::u16string cloud = Cloud(20000);
  for (unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    options_.Process.Cores = threads;
    WriteFile(options_.OutputPath, "old DXF");
    FailingLineSource lines(cloud, 15000);
    EXPECT_THROW(RunConversion(lines, options_), std::runtime_error);
    ExpectOldOutputIntact();

    // A fault on a line before the source's error is the one reported.
    const std::u16string faulty = Cloud(9000, u"1 1e400 2\r\n") + Cloud(9000).substr(120);
    FailingLineSource faulty_lines(faulty, 15000);
    EXPECT_THROW(RunConversion(faulty_lines, options_), EOverflow);
    ExpectOldOutputIntact();
  }
}

TEST_F(RunOutcomesTest, ThreadsDoNotChangeAByte) {
  const std::u16string cloud = Cloud(30000);
  for (bool flip : {false, true}) {
    options_.Choices.FlipY = flip;
    options_.Choices.FlipZ = !flip;
    options_.Process.Cores = 1;
    ASSERT_EQ(Run(cloud), ConversionOutcome::kWritten);
    const std::string single = ReadFile(options_.OutputPath);
    EXPECT_GT(single.size(), 30000u * 40);
    for (unsigned threads : {2u, 3u, 8u}) {
      SCOPED_TRACE(threads);
      options_.Process.Cores = threads;
      ASSERT_EQ(Run(cloud), ConversionOutcome::kWritten);
      EXPECT_TRUE(ReadFile(options_.OutputPath) == single);
    }
  }
}

// Files streamed in blocks hand whole runs of lines to the workers: lone CR and LF breaks, a
// CR LF cut by a block's end, blank and over-long lines and a U+0000 that ends the text must
// all give the bytes of one thread; an encoding error comes after any earlier fault.
TEST_F(RunOutcomesTest, StreamedFilesGiveTheSameBytesOnAnyNumberOfThreads) {
  using namespace std::string_literals;
  std::string cloud = ToUtf8(Cloud(30000));
  for (std::size_t i = 1000; i + 2 < cloud.size(); i += 7919) {
    if (cloud[i] == '\r') cloud.erase(i + (i % 2), 1);  // a lone LF or a lone CR
  }
  cloud.insert(cloud.size() / 2, "\r\n\r\n" + std::string(5000, '7') + " 1 2\r\n");
  const std::string path = folder_ / "cloud.ply";
  const std::string damaged = folder_ / "damaged.ply";
  auto run_file = [&](const std::string& file, std::size_t block) {
    TextFileLineSource lines(file, 1252, block);
    return RunConversion(lines, options_);
  };
  for (const std::string& ending : {std::string(), "1 2 3\0 9 9 9\r\n7 7 7\r\n"s}) {
    WriteFile(path, cloud + ending);
    options_.Process.Cores = 1;
    ASSERT_EQ(run_file(path, 1 << 20), ConversionOutcome::kWritten);
    const std::string single = ReadFile(options_.OutputPath);
    for (std::size_t block : {std::size_t{4093}, std::size_t{1} << 20}) {
      for (unsigned threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(::testing::Message() << "block " << block << ", threads " << threads);
        options_.Process.Cores = threads;
        ASSERT_EQ(run_file(path, block), ConversionOutcome::kWritten);
        EXPECT_TRUE(ReadFile(options_.OutputPath) == single);
      }
    }
  }
  for (unsigned threads : {1u, 2u, 3u}) {
    SCOPED_TRACE(threads);
    options_.Process.Cores = threads;
    WriteFile(damaged, "\xEF\xBB\xBF" + cloud + "\xFF\r\n");
    EXPECT_THROW(run_file(damaged, 4093), EEncodingError);
    WriteFile(damaged, "\xEF\xBB\xBF" + cloud + "1 1e400 2\r\n1 2 3\r\n\xFF\r\n");
    EXPECT_THROW(run_file(damaged, 4093), EOverflow);
  }
}

// An observer sees the drawing grow block by block and the frame sized and added, changes no
// byte, and may stop the run at any of its calls: the old output stays as it was and no
// temporary is left, on one thread or several, in the vertices or in a large grid.
TEST_F(RunOutcomesTest, AnObserverSeesTheRunAndMayStopIt) {
  const std::u16string cloud = Cloud(60000);
  for (const std::u16string_view pitch : {u"50.0", u"1"}) {  // a small frame, then a large one
    SCOPED_TRACE(ToUtf8(pitch));
    options_.Choices.PitchText = pitch;
    for (unsigned threads : {1u, 2u}) {
      SCOPED_TRACE(threads);
      options_.Process.Cores = threads;
      options_.Observer = nullptr;
      ASSERT_EQ(Run(cloud), ConversionOutcome::kWritten);
      const std::string unobserved = ReadFile(options_.OutputPath);

      std::vector<RunProgress> calls;
      options_.Observer = [&](const RunProgress& progress) { calls.push_back(progress); };
      ASSERT_EQ(Run(cloud), ConversionOutcome::kWritten);
      EXPECT_TRUE(ReadFile(options_.OutputPath) == unobserved);
      ASSERT_GT(calls.size(), 5u);
      for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GE(calls[i].BytesWritten, calls[i - 1].BytesWritten);
        EXPECT_GE(calls[i].FrameRecordsAdded, calls[i - 1].FrameRecordsAdded);
      }
      EXPECT_EQ(calls.back().BytesWritten, unobserved.size());
      const std::size_t frame_records = Entities(unobserved).size() - 60000;  // after the POINTs
      EXPECT_EQ(calls.back().FrameRecords, frame_records);
      EXPECT_EQ(calls.back().FrameRecordsAdded, frame_records);

      // Stopped at the first call, in the middle, when the frame is sized, at the last.
      const std::size_t sized = static_cast<std::size_t>(
          std::find_if(calls.begin(), calls.end(),
                       [](const RunProgress& p) { return p.FrameRecords != 0; }) -
          calls.begin());
      for (const std::size_t stop_at :
           {std::size_t{0}, calls.size() / 2, sized, calls.size() - 1}) {
        SCOPED_TRACE(stop_at);
        WriteFile(options_.OutputPath, "old DXF");
        std::size_t call = 0;
        options_.Observer = [&](const RunProgress&) {
          if (call++ == stop_at) throw ECancelled();
        };
        EXPECT_THROW(Run(cloud), ECancelled);
        ExpectOldOutputIntact();
      }
    }
  }
}

TEST_F(RunOutcomesTest, TheNewFileGetsAnOrdinaryModeOrKeepsTheOldOne) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_EQ(Run(Ply({u"1 2 3"})), ConversionOutcome::kWritten);
  struct stat status;
  ASSERT_EQ(::stat(options_.OutputPath.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);

  ASSERT_EQ(::chmod(options_.OutputPath.c_str(), 0604), 0);
  ASSERT_EQ(Run(Ply({u"1 2 3"})), ConversionOutcome::kWritten);
  ASSERT_EQ(::stat(options_.OutputPath.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace pelmora
