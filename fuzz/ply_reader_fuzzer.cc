// Reading any PLY file: whatever the bytes, the reader ends with vertices or a clear error, never
// a crash, and it hands out the same vertices (as their seven-line text), the same error and the
// same count of vertices left out however its reads are cut. A run on the reader, which takes
// binary vertices straight from their records, ends as the run on that text does.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "conversion/input/seven_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/readers/ply/ply_vertex_source.h"
#include "conversion/run/conversion_run.h"
#include "fuzz/fuzz_input.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

struct Reading {
  bool is_ply = false;
  std::u16string lines;    // every line handed out, each followed by LF
  std::u16string error;    // the message of the error that ended the reading, if any
  std::uint64_t left_out = 0;
  bool operator==(const Reading&) const = default;
};

Reading Read(const std::string& path, std::size_t block_size) {
  Reading reading;
  try {
    const std::unique_ptr<pelmora::PlyVertexSource> source =
        pelmora::PlyVertexSource::Open(path, block_size);
    if (!source) return reading;
    reading.is_ply = true;
    try {
      pelmora::SevenLineSource lines(*source, source->DeclaredVertices());
      std::u16string_view line;
      while (lines.Next(line)) reading.lines.append(line).push_back(u'\n');
    } catch (const pelmora::Exception& error) {
      reading.error = error.Message();
    }
    reading.left_out = source->LeftOut();
  } catch (const pelmora::Exception& error) {
    reading.is_ply = true;
    reading.error = error.Message();
  }
  return reading;
}

// The DXF a run writes, or the message of its outcome or error.
template <class RunOnLines>
std::string Ending(const pelmora::ConversionOptions& options, RunOnLines run) {
  ::unlink(options.OutputPath.c_str());
  try {
    const pelmora::ConversionOutcome outcome = run();
    if (outcome == pelmora::ConversionOutcome::kWritten) {
      return pelmora::fuzz::ReadFile(options.OutputPath);
    }
    return "outcome " + std::to_string(static_cast<int>(outcome));
  } catch (const pelmora::Exception& error) {
    return "error " + std::string(error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pelmora::fuzz::LimitFileSize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t first = pelmora::fuzz::TakeByte(data, size);
  const std::size_t block_size = 1 + first % 64;
  static const std::string path = pelmora::fuzz::ScratchFolder() + "/input.ply";
  pelmora::fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  // One block holds the whole file (a default-sized one would cost more than the reading).
  const Reading whole = Read(path, size + 1);
  const Reading cut = Read(path, block_size);
  Check(whole == cut);
  // A file the reader opens is one the hint may name; asking must never fail either.
  (void)pelmora::PlyHeaderReadable(path);

  if (!whole.is_ply || !whole.error.empty()) return 0;
  pelmora::ConversionOptions options;
  options.Choices.FlipY = options.Choices.FlipZ = (first & 128) != 0;
  options.Process.Cores = (first & 64) != 0 ? 3 : 1;
  options.Choices.MakeMesh = false;
  options.OutputPath = pelmora::fuzz::ScratchFolder() + "/output.dxf";
  const std::string from_lines = Ending(options, [&] {
    pelmora::TextLineSource lines(whole.lines);
    return pelmora::RunConversion(lines, options);
  });
  const std::string from_reader = Ending(options, [&] {
    const std::unique_ptr<pelmora::PlyVertexSource> source =
        pelmora::PlyVertexSource::Open(path, block_size);
    return pelmora::RunConversion(*source, options);
  });
  Check(from_lines == from_reader);
  return 0;
}
