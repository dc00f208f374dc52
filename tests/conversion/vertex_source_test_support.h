// Converting a reader's vertices, or a seven-line text, into the DXF the run writes: what the
// tests of every reader compare.
#pragma once

#include <cstdio>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/input/seven_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/run/conversion_run.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora::testing {

// The DXF the run writes from `source` (a reader's vertices or a text's lines) into `folder`, or
// the message of its outcome or of the error it throws.
template <class Source>
std::string ConvertSource(Source& source, const ScratchFolder& folder, unsigned threads = 1,
                          bool flip = true) {
  ConversionOptions options;
  options.Choices.FlipY = options.Choices.FlipZ = flip;
  options.OutputPath = folder / "out.dxf";
  options.Process.Cores = threads;
  std::remove(options.OutputPath.c_str());
  try {
    const ConversionOutcome outcome = RunConversion(source, options);
    if (outcome != ConversionOutcome::kWritten) return ToUtf8(OutcomeMessage(outcome));
  } catch (const Exception& error) {
    return error.what();
  }
  return ReadFile(options.OutputPath);
}

// The DXF of a text, as the window converts it.
inline std::string ConvertText(const std::string& text, const ScratchFolder& folder,
                               unsigned threads = 1, bool flip = true) {
  const std::u16string wide = FromUtf8(text);
  TextLineSource lines(wide);
  return ConvertSource(lines, folder, threads, flip);
}

// The seven-line text of a reader's vertices after its header: one line "X Y Z" per vertex,
// each ended by "\n"; the message of the reader's error follows the lines before it.
inline std::string VertexLinesOf(VertexSource& source) {
  SevenLineSource lines(source, 0);
  std::string text;
  std::u16string_view line;
  try {
    for (int i = 0; lines.Next(line); ++i) {
      if (i >= 7) text += ToUtf8(line) + "\n";
    }
  } catch (const Exception& error) {
    text += error.what();
  }
  return text;
}

// The seven-line ASCII text whose vertex lines are `lines` (each ended by "\n").
inline std::string SevenLineText(std::size_t count, const std::string& lines) {
  return "ply\nformat ascii 1.0\nelement vertex " + std::to_string(count) +
         "\nproperty float x\nproperty float y\nproperty float z\nend_header\n" + lines;
}

}  // namespace pelmora::testing
