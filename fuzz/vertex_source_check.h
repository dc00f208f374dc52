// The check every reader's fuzz target makes: whatever the bytes, the reader ends with vertices
// or a clear error, never a crash; it hands out the same vertices (as their seven-line text), the
// same error and the same count of vertices left out however its reads are cut; and a run on the
// reader ends as the run on that text does.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "conversion/input/seven_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/run/conversion_run.h"
#include "fuzz/fuzz_input.h"

namespace pelmora::fuzz {

inline void Check(bool holds) {
  if (!holds) std::abort();
}

struct ReaderResult {
  std::u16string lines;  // every line handed out, each followed by LF
  std::u16string error;  // the message of the error that ended the reading, if any
  std::uint64_t left_out = 0;
  bool operator==(const ReaderResult&) const = default;
};

// Reads every vertex of the source that `open(block_size)` opens (a std::unique_ptr to it).
template <class Open>
ReaderResult ReadAll(Open open, std::size_t block_size) {
  ReaderResult result;
  try {
    const auto source = open(block_size);
    try {
      SevenLineSource lines(*source, 0);
      std::u16string_view line;
      while (lines.Next(line)) result.lines.append(line).push_back(u'\n');
    } catch (const Exception& error) {
      result.error = error.Message();
    }
    result.left_out = source->LeftOut();
  } catch (const Exception& error) {
    result.error = error.Message();
  }
  return result;
}

// The DXF a run writes, or the message of its outcome or error.
template <class Run>
std::string Ending(const ConversionOptions& options, Run run) {
  ::unlink(options.OutputPath.c_str());
  try {
    const ConversionOutcome outcome = run();
    if (outcome == ConversionOutcome::kWritten) return ReadFile(options.OutputPath);
    return "outcome " + std::to_string(static_cast<int>(outcome));
  } catch (const Exception& error) {
    return "error " + std::string(error.what());
  }
}

// The whole check on the bytes of one input, `first` choosing the block size, the flips and the
// threads; `open(path, block_size)` opens the reader.
template <class Open>
void CheckReader(const std::uint8_t* data, std::size_t size, const std::string& name, Open open) {
  const std::uint8_t first = TakeByte(data, size);
  const std::size_t block_size = 1 + first % 64;
  const std::string path = ScratchFolder() + "/" + name;
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  auto open_path = [&](std::size_t block) { return open(path, block); };

  // One block holds the whole file (a default-sized one would cost more than the reading).
  const ReaderResult whole = ReadAll(open_path, size + 1);
  const ReaderResult cut = ReadAll(open_path, block_size);
  Check(whole == cut);
  if (!whole.error.empty()) return;

  ConversionOptions options;
  options.Choices.FlipY = options.Choices.FlipZ = (first & 128) != 0;
  options.Process.Cores = (first & 64) != 0 ? 3 : 1;
  options.Choices.MakeMesh = false;
  options.OutputPath = ScratchFolder() + "/output.dxf";
  const std::string from_lines = Ending(options, [&] {
    TextLineSource lines(whole.lines);
    return RunConversion(lines, options);
  });
  const std::string from_reader = Ending(options, [&] {
    const auto source = open(path, block_size);
    return RunConversion(*source, options);
  });
  Check(from_lines == from_reader);
}

}  // namespace pelmora::fuzz
