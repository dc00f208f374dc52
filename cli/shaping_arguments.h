// The shaping options of pelmora-cli (--box, --z-range, --section, --flatten, --thin,
// --thin-keep, --every, --max-points, --origin, --scale, --swap-xy) and --info: added to the
// command line's options, then read and checked against the inputs they are given with.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/command_line.h"

namespace pelmora::cli {

// The options as CLI11 fills them.
struct ShapingArguments {
  std::string Box, ZRange, Section, Thin, ThinKeep, Every, MaxPoints, Origin, Scale;
  CLI::Option *BoxOption = nullptr, *ZRangeOption = nullptr, *SectionOption = nullptr,
              *ThinOption = nullptr, *ThinKeepOption = nullptr, *EveryOption = nullptr,
              *MaxPointsOption = nullptr, *OriginOption = nullptr, *ScaleOption = nullptr;
  bool Flatten = false;
  bool SwapXy = false;
  bool Info = false;
};

void AddShapingOptions(CLI::App& app, ShapingArguments& arguments);

// Fills command_line.Shaping and command_line.Info from `arguments` (command_line's inputs and
// output already read); false with the usage error's text in `problem` when they cannot be
// used: an option's own error (ReadShapingOptions), a second read of an input that can be read
// once only (standard input, a pipe), or --info with -o.
bool ReadShapingArguments(const ShapingArguments& arguments, const TFormatSettings& format,
                          CommandLine& command_line, std::string& problem);

}  // namespace pelmora::cli
