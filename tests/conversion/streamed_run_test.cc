// A streamed run ends as the run on the loaded file does: however early it stops, a file that
// does not decode is reported as such, wherever its bad byte lies.
#include "conversion/run/streamed_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/text/text_file.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// How a run ended: its outcome's message or the message of what it threw.
std::u16string Describe(const std::function<ConversionOutcome()>& run) {
  try {
    return OutcomeMessage(run());
  } catch (const Exception& error) {
    return error.Message();
  }
}

// The window's way: the whole file loaded, then converted from memory.
std::u16string InMemoryEnding(const std::string& path, const ConversionOptions& options) {
  return Describe([&] {
    const std::u16string text = LoadTextFile(path, options.Process.CodePage);
    TextLineSource lines(text);
    return RunConversion(lines, options);
  });
}

// The command line's way, reading the file in tiny blocks so that the rest spans many.
std::u16string StreamedEnding(const std::string& path, const ConversionOptions& options) {
  return Describe([&] {
    TextFileLineSource file(path, options.Process.CodePage, 16);
    RunReport report;
    return RunStreamedConversion(file, file, options, report);
  });
}

const std::string kHeader =
    "ply\nformat ascii 1.0\nelement vertex 9\nproperty float x\nproperty float y\n"
    "property float z\nend_header\n";

std::string Filler(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += std::to_string(i % 90) + " " + std::to_string(i) + " 3\n";
  return text;
}

TEST(StreamedRunTest, AnEncodingErrorAfterTheRunEndsWinsAsLoadingFirstWould) {
  const struct Ending {
    const char* name;
    std::string first_lines;  // up to the line at which the run ends
    std::u16string pitch;
    bool to_missing_folder;
    std::u16string expected;  // the ending of the file without a bad byte
  } endings[] = {
      {"refused header",
       "PLY \nformat ascii 1.0\nelement vertex 9\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n1 2 3\n",
       u"50", false, OutcomeMessage(ConversionOutcome::kRefused)},
      {"pitch overflow", kHeader + "1 2 3\n", u"1e400", false, EOverflow().Message()},
      {"vertex overflow", kHeader + "1 2 3\n1e400 0 0\n", u"50", false, EOverflow().Message()},
      {"zero pitch", kHeader + "5 -1 1\n", u"0", false, EZeroDivide().Message()},
      {"quotient beyond 64 bits", kHeader + "1e10 0 1\n", u"1e-300", false, EInvalidOp().Message()},
      {"too many grid lines", kHeader + "100000 0 0\n", u"0.001", false,
       OutcomeMessage(ConversionOutcome::kTooManyMeshLines)},
      {"not written", kHeader + "1 2 3\n", u"50", true,
       OutcomeMessage(ConversionOutcome::kNotWritten)},
      {"written", kHeader + "1 2 3\n", u"50", false, OutcomeMessage(ConversionOutcome::kWritten)},
  };
  const std::string bad = "4 5 \xFF 6\n";  // never UTF-8
  const struct Place {
    const char* name;
    std::string rest;  // what follows the ending line
    bool fails;
  } places[] = {
      {"no bad byte", Filler(30), false},
      {"next line", bad + Filler(30), true},
      {"a later block", Filler(30) + bad + Filler(3), true},
      {"after a U+0000", Filler(2) + std::string(1, '\0') + Filler(30) + bad, true},
      {"at the very end", Filler(30) + "\xE3\x81", true},  // a cut character
  };
  ScratchFolder folder;
  const std::string input = folder / "in.ply";
  for (const Ending& ending : endings) {
    for (const Place& place : places) {
      for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(std::string(ending.name) + ", " + place.name + ", threads " +
                     std::to_string(threads));
        ConversionOptions options;
        options.Choices.PitchText = ending.pitch;
        options.Process.Cores = threads;
        options.OutputPath =
            ending.to_missing_folder ? folder / "missing/out.dxf" : folder / "out.dxf";
        WriteFile(input, "\xEF\xBB\xBF" + ending.first_lines + place.rest);
        WriteFile(folder / "out.dxf", "old DXF");

        const std::u16string in_memory = InMemoryEnding(input, options);
        EXPECT_EQ(in_memory, place.fails ? EEncodingError().Message() : ending.expected);
        const bool written = in_memory == OutcomeMessage(ConversionOutcome::kWritten);
        WriteFile(folder / "out.dxf", "old DXF");
        EXPECT_EQ(StreamedEnding(input, options), in_memory);
        EXPECT_EQ(ReadFile(folder / "out.dxf") == "old DXF", !written);
      }
    }
  }
}

// A text in the legacy code page or UTF-16 cannot fail after its first bytes: the run's own
// outcome stands, and the rest need not be read.
TEST(StreamedRunTest, FilesThatCannotFailKeepTheRunsOutcome) {
  ScratchFolder folder;
  const std::string input = folder / "in.ply";
  ConversionOptions options;
  options.OutputPath = folder / "out.dxf";
  options.Choices.PitchText = u"1e400";
  for (const std::string& mark : {std::string(), std::string("\xFF\xFE", 2)}) {
    std::string bytes = kHeader + "1 2 3\n\xFF\xFE\x80\n" + Filler(20);
    if (!mark.empty()) {  // UTF-16 LE: every byte followed by a zero
      std::string wide = mark;
      for (char c : bytes) wide += std::string{c, '\0'};
      bytes = wide;
    }
    WriteFile(input, bytes);
    EXPECT_EQ(InMemoryEnding(input, options), EOverflow().Message());
    EXPECT_EQ(StreamedEnding(input, options), EOverflow().Message());
  }
}

// The seven lines of a header, then "1 2 3" up to `limit` lines (as good as endless here),
// counting the lines handed out.
class LongLines : public LineSource {
 public:
  explicit LongLines(std::uint64_t limit) : limit_(limit) {}
  bool Next(std::u16string_view& line) override {
    static const std::u16string_view kHeaderLines[] = {
        u"ply", u"format ascii 1.0", u"element vertex 9", u"property float x",
        u"property float y", u"property float z", u"end_header"};
    if (handed_ >= limit_) return false;
    line = handed_ < std::size(kHeaderLines) ? kHeaderLines[handed_] : u"1 2 3";
    ++handed_;
    return true;
  }
  std::uint64_t Handed() const { return handed_; }

 private:
  std::uint64_t limit_;
  std::uint64_t handed_ = 0;
};

// Asked to, a run ends at its first failed write, long before an endless input would; without
// it, the run reads on to the end, where a fault still beats the failed write.
TEST(StreamedRunTest, AFailedWriteEndsTheRunAtOnceWhenAsked) {
  ScratchFolder folder;
  constexpr std::uint64_t kEndless = 100'000'000;
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    ConversionOptions options;
    options.Process.Cores = threads;
    options.OutputPath = folder / "missing/out.dxf";  // every write fails
    options.EndAtFailedWrite = true;
    LongLines endless(kEndless);
    RunReport report;
    EXPECT_EQ(RunConversion(endless, options, report), ConversionOutcome::kNotWritten);
    EXPECT_NE(report.WriteError, 0);
    EXPECT_LT(endless.Handed(), kEndless / 100);

    options.EndAtFailedWrite = false;
    LongLines read_through(100'000);
    EXPECT_EQ(RunConversion(read_through, options, report), ConversionOutcome::kNotWritten);
    EXPECT_EQ(read_through.Handed(), 100'000u);
  }
}

}  // namespace
}  // namespace pelmora
