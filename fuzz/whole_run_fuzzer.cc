// A whole conversion run two ways: on the loaded text, as the window does, and on the file's
// lines streamed a block at a time, as the command line does. Both must end the same way: the
// same DXF bytes, the same outcome, or the same error.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/run/conversion_run.h"
#include "conversion/run/streamed_run.h"
#include "conversion/text/text_file.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr int kCodePages[] = {1252, 932, 936, 1251};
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pelmora::fuzz::LimitFileSize();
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

  options.OutputPath = folder + "/loaded.dxf";
  const Ending loaded = Run(options, [&] {
    const std::u16string text = pelmora::LoadTextFile(path, options.Process.CodePage);
    pelmora::TextLineSource lines(text);
    return pelmora::RunConversion(lines, options);
  });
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
