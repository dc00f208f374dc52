// The options of pelmora-cli, read from its arguments. Defaults match the window's initial
// state: both flips and the mesh on, the pitch "50.0".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/drawing_look.h"
#include "conversion/messages/language.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/conversion_options.h"
#include "conversion/shaping/shaping_options.h"

namespace pelmora::cli {

struct CommandLine {
  std::vector<std::string> Inputs;  // in the order given; a file may appear twice; "-": stdin
  std::string Output;               // empty: each output goes beside its input
  // -O DIR, or -o naming a folder (ending in "/" or one that exists): each output goes there,
  // under its input's name with the extension ".dxf". Empty: none.
  std::string OutputFolder;
  UserChoices Choices;  // the pitch with the user's decimal separator (a "." typed becomes it)
  unsigned Jobs = 0;    // 0: one per core
  bool Quiet = false;   // no progress, and no result line for an input that was written
  // How each input is read: --read KIND (--any-ply is --read ply). By default (auto) a file the
  // window's check accepts is read the window's way, byte for byte as always, and any other by
  // its content: Reading::kAny does just that.
  Reading InputReading = Reading::kAny;
  // The shaping options (--box, --thin, ...; none given: Shaping.Any() is false), and --info:
  // each input read and told about, nothing written (see cli/shaping_arguments.h).
  shaping::ShapingOptions Shaping;
  bool Info = false;
  DrawingLook Look;  // point marks, extents, layers and colours (drawing_look.h)
};

// The input name that stands for standard input, and its descriptor (on Windows, the C
// run-time's).
inline constexpr const char* kStandardInputName = "-";
inline constexpr int kStandardInputDescriptor = 0;

// The language of the C and POSIX locales (and of none set): English, as GNU tools speak there.
inline constexpr texts::Language kLanguageInCLocale = texts::Language::kEnglish;

// Exit statuses of the program.
inline constexpr int kExitAllWritten = 0;
inline constexpr int kExitSomeNotWritten = 1;
inline constexpr int kExitUsage = 2;

// Fills `command_line` and returns true when the conversions should run. Otherwise it has
// printed help or version (to standard output, `exit_status` 0) or a usage error with a short
// usage text (to standard error, `exit_status` kExitUsage), and returns false. The pitch is read
// with `format`'s decimal separator or a full stop; one that is no number is a usage error.
bool ParseCommandLine(int argc, char** argv, const TFormatSettings& format,
                      CommandLine& command_line, int& exit_status);

// The decimal separator the pitch `typed` was typed with: `format`'s when it is empty or reads
// as a number with it, else the full stop when it reads so; nullopt when it reads neither way.
std::optional<char16_t> PitchSeparator(std::u16string_view typed, const TFormatSettings& format);

}  // namespace pelmora::cli
