/*
 * Registers the shaping options with CLI11 as plain text, then turns that text into the command
 * line's shaping settings. AddShapingOptions must run before the parse and ReadShapingArguments
 * after it, with the same ShapingArguments, which carries the texts and option pointers between
 * them. The numbers are not interpreted by CLI11 but by ReadShapingOptions, which gets the decimal
 * separator. The checks that involve the output or the inputs come last, and the first problem
 * found ends the reading.
 */
#include "cli/shaping_arguments.h"

#include <optional>

#include "conversion/files/file_status.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"

namespace pelmora::cli {
namespace {

// CLI11's help gathers options with an equal group name under one heading, so the options below
// all share this constant.
constexpr const char* kGroup =
    "Shaping the cloud (applied in this order: crops, thinning, "
    "--origin, --scale, --swap-xy, --flatten, then the flips)";

// Tells an option that was not given (nullopt) from one that was, by CLI11's count and not by
// whether the string is empty: a member left empty looks the same as an empty value.
std::optional<std::u16string> TextOf(const CLI::Option* option, const std::string& value) {
  if (option == nullptr || option->count() == 0) return std::nullopt;
  return FromUtf8(value);
}

}  // namespace

// CLI11 keeps references to the members of `a` and writes to them during the parse, so `a` must
// stay alive and in place until then. The returned pointers belong to `app` and are valid only as
// long as it is.
void AddShapingOptions(CLI::App& app, ShapingArguments& a) {
  a.BoxOption = app.add_option("--box", a.Box,
                               "keep the points in this box of the file's coordinates, bounds "
                               "included; an empty bound is unbounded")
                    ->type_name("XMIN,YMIN,ZMIN,XMAX,YMAX,ZMAX")
                    ->group(kGroup);
  a.ZRangeOption = app.add_option("--z-range", a.ZRange,
                                  "keep the points whose z lies in this range (a plan slice)")
                       ->type_name("Z0,Z1")
                       ->group(kGroup);
  a.SectionOption =
      app.add_option("--section", a.Section,
                     "keep the points within WIDTH/2 of the vertical plane through the line")
          ->type_name("X1,Y1,X2,Y2,WIDTH")
          ->group(kGroup);
  // No pointer is kept for a flag: its bool is false when it is absent, which is all that
  // ReadShapingArguments needs to know.
  app.add_flag("--flatten", a.Flatten,
               "with --z-range: write z as 0; with --section: write the section's plane (X along "
               "the line, Y the height, Z the distance from the plane)")
      ->group(kGroup);
  a.ThinOption = app.add_option("--thin", a.Thin,
                                "keep one point per occupied cube of edge CELL (grid anchored at "
                                "the file's origin)")
                     ->type_name("CELL")
                     ->group(kGroup);
  a.ThinKeepOption = app.add_option("--thin-keep", a.ThinKeep,
                                    "which point of a cube --thin keeps: first (the default), "
                                    "lowest or highest (reads the input twice)")
                         ->type_name("WHICH")
                         ->group(kGroup);
  a.EveryOption = app.add_option("--every", a.Every, "keep every N-th point (the 1st, N+1-th, ...)")
                      ->type_name("N")
                      ->group(kGroup);
  a.MaxPointsOption = app.add_option("--max-points", a.MaxPoints,
                                     "keep at most N points, spread evenly in space (reads the "
                                     "input twice)")
                          ->type_name("N")
                          ->group(kGroup);
  a.OriginOption = app.add_option("--origin", a.Origin,
                                  "subtract this local origin from every coordinate, exactly")
                       ->type_name("X,Y,Z")
                       ->group(kGroup);
  a.ScaleOption = app.add_option("--scale", a.Scale,
                                 "multiply by a power of ten (1000: m to mm), moving the point")
                      ->type_name("FACTOR")
                      ->group(kGroup);
  app.add_flag("--swap-xy", a.SwapXy, "swap X and Y (survey axes, X to the north)")->group(kGroup);
  app.add_flag("--info", a.Info,
               "write nothing: print each input's vertex count, extents, the points the options "
               "keep and the DXF's size in bytes")
      ->group(kGroup);
}

// Returns at the first problem, and `problem` is written only when the result is false.
// command_line.Info is set only after the shaping texts have been accepted, so a caller should not
// use command_line after a failure.
bool ReadShapingArguments(const ShapingArguments& a, const TFormatSettings& format,
                          CommandLine& command_line, std::string& problem) {
  shaping::ShapingOptionTexts texts;
  texts.Box = TextOf(a.BoxOption, a.Box);
  texts.ZRange = TextOf(a.ZRangeOption, a.ZRange);
  texts.Section = TextOf(a.SectionOption, a.Section);
  texts.Flatten = a.Flatten;
  texts.Thin = TextOf(a.ThinOption, a.Thin);
  texts.ThinKeep = TextOf(a.ThinKeepOption, a.ThinKeep);
  texts.Every = TextOf(a.EveryOption, a.Every);
  texts.MaxPoints = TextOf(a.MaxPointsOption, a.MaxPoints);
  texts.Origin = TextOf(a.OriginOption, a.Origin);
  texts.Scale = TextOf(a.ScaleOption, a.Scale);
  texts.SwapXy = a.SwapXy;
  shaping::ShapingUsageError error;
  // The options are handed over together rather than one by one, so this single call sees which of
  // them were combined.
  if (!shaping::ReadShapingOptions(texts, format.DecimalSeparator, command_line.Shaping, error)) {
    problem = ToUtf8(error.Message);
    return false;
  }
  command_line.Info = a.Info;
  // Any output name conflicts with --info, "-" for standard output included.
  if (a.Info && !command_line.Output.empty()) {
    problem = ToUtf8(texts::kShapingInfoWritesNothing);
    return false;
  }
  if (command_line.Shaping.NeedsTwoReads()) {
    // A second read opens the input again by its name: standard input and pipes have none.
    const char16_t* option = command_line.Shaping.MaxPoints != 0 ? u"--max-points" : u"--thin-keep";
    for (const std::string& input : command_line.Inputs) {
      // The name for standard input is not looked up as a path, since a file could bear the same
      // name.
      const std::optional<FileStatus> status =
          input == kStandardInputName ? std::nullopt : StatusOfPath(input);
      // Regular files and directories pass, and so does a path whose status cannot be had: it is
      // not refused here as unreadable twice.
      if (input == kStandardInputName || (status && !status->Regular && !status->Directory)) {
        problem = ToUtf8(texts::ShapingReadsTwice(option));
        return false;
      }
    }
  }
  return true;
}

}  // namespace pelmora::cli
