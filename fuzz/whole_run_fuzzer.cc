// A whole conversion run two ways: on the loaded text, as the window does, and on the file's
// lines streamed a block at a time, as the command line does. Both must end the same way: the
// same DXF bytes, the same outcome, or the same error.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/run/conversion_run.h"
#include "conversion/run/reference_frame.h"
#include "conversion/run/streamed_run.h"
#include "conversion/text/text_file.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr int kCodePages[] = {1252, 932, 936, 1251};
constexpr long double kFewGridLines = 20000;  // a drawing of some two megabytes
const char16_t* const kPitchTexts[] = {u"50.0", u"50,0",   u"1e400", u"0",
                                       u"-7.5", u"1e-320", u"x",     u"0.001"};

void Check(bool holds) {
  if (!holds) std::abort();
}

struct Ending {
  enum Kind { kOutcome, kEncodingError, kMathError, kOtherError } kind = kOutcome;
  pelmora::ConversionOutcome outcome = pelmora::ConversionOutcome::kWritten;
  std::u16string message;
  std::string dxf;  // the output's bytes when written
};

template <class RunOnLines>
Ending Run(const pelmora::ConversionOptions& options, RunOnLines run) {
  Ending ending;
  ::unlink(options.OutputPath.c_str());
  try {
    ending.outcome = run();
    if (ending.outcome == pelmora::ConversionOutcome::kWritten) {
      ending.dxf = pelmora::fuzz::ReadFile(options.OutputPath);
    }
  } catch (const pelmora::EEncodingError& error) {
    ending.kind = Ending::kEncodingError;
    ending.message = error.Message();
  } catch (const pelmora::EMathError& error) {
    ending.kind = Ending::kMathError;
    ending.message = error.Message();
  } catch (const pelmora::Exception& error) {
    ending.kind = Ending::kOtherError;
    ending.message = error.Message();
  }
  return ending;
}

// The grid lines a run with the mesh would draw, read from the drawing it writes without: its
// X and Y axes end at the half widths, which are whole multiples of the pitch, and its circle's
// radius is the pitch. 0 when there is no such drawing.
long double GridLines(const std::string& dxf) {
  long double half_x = 0;
  long double half_y = 0;
  long double pitch = 0;
  std::string entity;
  std::string colour;
  std::size_t at = 0;
  const auto next_line = [&dxf, &at] {
    if (at >= dxf.size()) return std::string();
    const std::size_t end = std::min(dxf.find("\r\n", at), dxf.size());
    std::string line = dxf.substr(at, end - at);
    at = end + 2;
    return line;
  };
  while (at < dxf.size()) {
    const int code = std::atoi(next_line().c_str());
    const std::string value = next_line();
    if (code == 0) {
      entity = value;
      colour.clear();
    } else if (code == 62) {
      colour = value;
    } else if (entity == "LINE" && colour == "4" && code == 11) {
      half_x = std::strtold(value.c_str(), nullptr);
    } else if (entity == "LINE" && colour == "3" && code == 21) {
      half_y = std::strtold(value.c_str(), nullptr);
    } else if (entity == "CIRCLE" && code == 40) {
      pitch = std::strtold(value.c_str(), nullptr);
    }
  }
  if (!(pitch != 0)) return 0;
  return 2 * (std::fmax(half_x / pitch, 0) + std::fmax(half_y / pitch, 0));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pelmora::fuzz::LimitFileSize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t flags = pelmora::fuzz::TakeByte(data, size);
  const std::uint8_t reading = pelmora::fuzz::TakeByte(data, size);
  pelmora::ConversionOptions options;
  options.Choices.FlipY = flags & 1;
  options.Choices.FlipZ = flags & 2;
  options.Choices.MakeMesh = flags & 4;
  options.Process.Cores = flags & 8 ? 3 : 1;
  options.Process.Format.DecimalSeparator = flags & 16 ? u',' : u'.';
  options.Choices.PitchText = kPitchTexts[flags >> 5];
  options.Process.CodePage = kCodePages[reading % std::size(kCodePages)];
  const std::size_t block_size = 1 + (reading >> 2);

  const std::string& folder = pelmora::fuzz::ScratchFolder();
  static const std::string path = folder + "/input.ply";
  pelmora::fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const auto run_loaded = [&] {
    const std::u16string text = pelmora::LoadTextFile(path, options.Process.CodePage);
    pelmora::TextLineSource lines(text);
    return pelmora::RunConversion(lines, options);
  };
  if (options.Choices.MakeMesh) {
    // A grid of millions of lines takes minutes under the sanitizers, and draws nothing that a
    // small one does not: such an input runs without its grid. A grid the run refuses as too
    // large is kept, as the refusal is quick.
    options.Choices.MakeMesh = false;
    options.OutputPath = folder + "/frame.dxf";
    const long double lines = GridLines(Run(options, run_loaded).dxf);
    options.Choices.MakeMesh = lines <= kFewGridLines || lines > 2.0L * pelmora::kMaxGridLines;
  }

  options.OutputPath = folder + "/loaded.dxf";
  const Ending loaded = Run(options, run_loaded);
  options.OutputPath = folder + "/streamed.dxf";
  const Ending streamed = Run(options, [&] {
    pelmora::TextFileLineSource file(path, options.Process.CodePage, block_size);
    pelmora::RunReport report;
    return pelmora::RunStreamedConversion(file, file, options, report);
  });

  Check(loaded.kind == streamed.kind);
  Check(loaded.message == streamed.message);
  if (loaded.kind == Ending::kOutcome) {
    Check(loaded.outcome == streamed.outcome);
    Check(loaded.dxf == streamed.dxf);
  }
  return 0;
}
