#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/terminal.h"
#include "conversion/files/file_status.h"
#include "conversion/messages/utf.h"
#include "conversion/numbers/parse_number.h"
#include "conversion/readers/input_formats.h"

namespace pelmora::cli {
namespace {

constexpr const char* kShortUsage =
    "Usage: pelmora-cli [options] INPUT...\n"
    "Run 'pelmora-cli --help' for the options.\n";

// The help's words on the readings that are no format of their own, around the formats'.
constexpr const char* kFooterStart =
    "Each INPUT is converted to a DXF R12 drawing beside it, under the same name with the\n"
    "extension \".dxf\". --read KIND says what each INPUT is: window (by default: read as the\n"
    "window's \"Open PLY\" reads an ASCII PLY file), ";
constexpr const char* kFooterAny =
    " or any (by its content: a first line \"ply\",\n"
    "the signature \"LASF\" (LAZ by its compression) or \"ASTM-E57\", else a text table).\n";
constexpr const char* kFooterEnd =
    "One line per input is printed, in the order given: the input's path, \": \" and the\n"
    "outcome; control characters in names are shown as C escapes (\\n, \\t, \\xHH, \\\\). Text\n"
    "the window would drop (after a U+0000, past 4096 characters on a line) is noted on\n"
    "standard error as \"PATH: line N: ...\", as are coordinates read as 0 and a body shorter\n"
    "than declared.\n"
    "An INPUT \"-\" reads standard input; it, and an INPUT that is no regular file, needs -o.\n"
    "An INPUT beginning with \"-\" goes after \"--\" or as ./NAME. With \"-o -\" the drawing\n"
    "goes to standard output and those lines to standard error.\n"
    "Exit status: 0 when every input was written and its line printed, 1 when any was not, 2 for\n"
    "a usage error; when interrupted, 128 plus the signal's number (130 for Ctrl+C), with no\n"
    "output changed.";

// The arguments as CLI11 should see them. "--pitch=" is an empty pitch: CLI11 would take the
// next argument as the pitch instead, so it becomes "--pitch" and an empty argument.
std::vector<std::string> WithEmptyValuesKept(int argc, char** argv) {
  std::vector<std::string> args;
  bool options_end = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i > 0 && !options_end && arg == "--pitch=") {
      args.emplace_back("--pitch");
      args.emplace_back();
      continue;
    }
    options_end = options_end || (i > 0 && arg == "--");
    args.emplace_back(arg);
  }
  return args;
}

// The first argument before "--" that looks like an option but is none of `app`'s, and is not
// the value of the option before it: most likely an input whose name begins with "-".
std::string FirstUnknownDashedArgument(CLI::App& app, const std::vector<std::string>& args) {
  bool takes_value = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    const bool value_of_previous = takes_value;
    takes_value = false;
    if (value_of_previous || arg.size() < 2 || arg[0] != '-') continue;
    const std::string name = arg[1] == '-' ? arg.substr(0, arg.find('=')) : arg.substr(0, 2);
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) return arg;
    // "-o out", "--pitch 5": the next argument is this option's value.
    takes_value = option->get_items_expected_max() > 0 && arg.find('=') == std::string::npos &&
                  (arg[1] == '-' || arg.size() == 2);
  }
  return "";
}

// The readings --read names: the window's, each format's, and by the content.
struct ReadingName {
  std::string name;
  Reading reading;
};
std::vector<ReadingName> Readings() {
  std::vector<ReadingName> readings{{"window", Reading::kWindow}};
  for (const InputFormat& format : InputFormats()) {
    if (!format.name.empty()) readings.push_back({std::string(format.name), format.reading});
  }
  readings.push_back({"any", Reading::kAny});
  return readings;
}

// The readings' names as a list: "window, ply, ... `last` any".
std::string ReadingNames(std::string_view last) {
  const std::vector<ReadingName> readings = Readings();
  std::string names;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (i > 0) names += i + 1 == readings.size() ? std::string(last) : std::string(", ");
    names += readings[i].name;
  }
  return names;
}

// The help's footer, each format saying what it is in its own words.
std::string Footer() {
  std::string footer = kFooterStart;
  const char* separator = "";
  for (const InputFormat& format : InputFormats()) {
    if (format.name.empty()) continue;
    footer += separator + std::string(format.name) + " (" + std::string(format.help) + ")";
    separator = format.help_ends_line ? ",\n" : ", ";
  }
  return footer + kFooterAny + kFooterEnd;
}

// A usage error on standard error, with the short usage after it.
bool UsageError(const std::string& message, int& exit_status) {
  WriteText(stderr, "pelmora-cli: " + message + "\n" + kShortUsage);
  exit_status = kExitUsage;
  return false;
}

// Why the inputs cannot be converted as given, or "" when they can: standard input and any
// other input that is not a file (a pipe, a device) have no name for a DXF beside them.
std::string InputsProblem(const CommandLine& command_line) {
  if (!command_line.Output.empty()) return "";
  for (const std::string& input : command_line.Inputs) {
    if (input == kStandardInputName) {
      return "reading standard input (\"-\") needs -o to name the DXF";
    }
    const std::optional<FileStatus> status = StatusOfPath(input);
    if (status && !status->Regular && !status->Directory) {
      return input + " is not a regular file: name its DXF with -o";
    }
  }
  return "";
}

}  // namespace

std::optional<char16_t> PitchSeparator(std::u16string_view typed, const TFormatSettings& format) {
  ScannedNumber number;
  if (typed.empty() || ScanNumber(typed, format.DecimalSeparator, number)) {
    return format.DecimalSeparator;
  }
  if (ScanNumber(typed, u'.', number)) return u'.';
  return std::nullopt;
}

bool ParseCommandLine(int argc, char** argv, const TFormatSettings& format,
                      CommandLine& command_line, int& exit_status) {
  CLI::App app{"Converts point clouds (ASCII PLY; with --read, any PLY, text tables and LAS) into "
               "DXF R12 drawings.",
               "pelmora-cli"};
  app.footer(Footer());
  // Options begin with "-" everywhere: on Windows too, "/name" is a path, not an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("pelmora-cli ") + PELMORA_VERSION);

  bool no_flip_y = false;
  bool no_flip_z = false;
  bool no_mesh = false;
  int jobs = 0;
  std::string pitch = ToUtf8(command_line.Choices.PitchText);
  app.add_flag("--no-flip-y", no_flip_y, "Keep Y as it is (by default Y is negated)");
  app.add_flag("--no-flip-z", no_flip_z, "Keep Z as it is (by default Z is negated)");
  app.add_flag("--no-mesh", no_mesh, "Leave out the grid of the reference frame");
  app.add_option("--pitch", pitch,
                 "Grid pitch in millimetres, with your locale's decimal separator or \".\"")
      ->capture_default_str();
  app.add_option("-o,--output", command_line.Output,
                 "The DXF to write (only with a single INPUT); \"-\" writes it to standard output");
  app.add_option("-j,--jobs", jobs, "Inputs converted at once (default: one per core)")
      ->check(CLI::Range(1, 4096));
  app.add_flag("-q,--quiet", command_line.Quiet,
               "Show no progress, and print result lines only for inputs not written");
  std::string read;
  bool any_ply = false;
  app.add_option("--read", read,
                 "How to read each INPUT: window (the default)" +
                     ReadingNames(" or ").substr(std::string_view("window").size()) +
                     " (see below)")
      ->type_name("KIND");
  app.add_flag("--any-ply", any_ply,
               "Also read the PLY files the window refuses (binary, comments, other properties): "
               "--read ply");
  // How the drawing looks: point marks, extents, layers, colours (drawing_look.h).
  DrawingLookTexts look_texts;
  AddDrawingLookOptions(app, look_texts);
  app.add_option("INPUT", command_line.Inputs, "Point clouds to convert")->required();

  const std::vector<std::string> args = WithEmptyValuesKept(argc, argv);
  std::vector<char*> arg_pointers;
  for (const std::string& arg : args) arg_pointers.push_back(const_cast<char*>(arg.c_str()));
  try {
    app.parse(static_cast<int>(arg_pointers.size()), arg_pointers.data());
    if (!command_line.Output.empty() && command_line.Inputs.size() > 1) {
      throw CLI::ValidationError(
          "--output takes a single INPUT; without it each DXF goes beside its input");
    }
  } catch (const CLI::CallForHelp& e) {
    exit_status = app.exit(e);
    return false;
  } catch (const CLI::CallForVersion& e) {
    exit_status = app.exit(e);
    return false;
  } catch (const CLI::ParseError& e) {
    const std::string dashed = FirstUnknownDashedArgument(app, args);
    std::error_code no_file;
    if (!dashed.empty() && std::filesystem::exists(dashed, no_file)) {
      return UsageError(dashed +
                            " is not an option; an INPUT whose name begins with \"-\" needs "
                            "\"--\" before it or \"./\" in front of it: pelmora-cli -- " +
                            dashed + ", or pelmora-cli ./" + dashed,
                        exit_status);
    }
    if (!dashed.empty()) return UsageError("unknown option " + dashed, exit_status);
    return UsageError(e.what(), exit_status);
  }
  if (!read.empty()) {
    const std::vector<ReadingName> readings = Readings();
    const ReadingName* named = nullptr;
    for (const ReadingName& reading : readings) {
      if (read == reading.name) named = &reading;
    }
    if (named == nullptr) {
      return UsageError("--read " + read + ": the kinds are " + ReadingNames(" and "), exit_status);
    }
    if (any_ply && named->reading != Reading::kAnyPly) {
      return UsageError("--any-ply is --read ply, which --read " + read + " contradicts",
                        exit_status);
    }
    command_line.InputReading = named->reading;
  } else if (any_ply) {
    command_line.InputReading = Reading::kAnyPly;
  }
  if (const std::string problem = InputsProblem(command_line); !problem.empty()) {
    return UsageError(problem, exit_status);
  }
  if (const std::string problem = ReadDrawingLook(look_texts, command_line.Inputs,
                                                  command_line.InputReading, command_line.Look);
      !problem.empty()) {
    return UsageError(problem, exit_status);
  }
  const std::u16string typed_pitch = FromUtf8(pitch);
  const std::optional<char16_t> pitch_separator = PitchSeparator(typed_pitch, format);
  if (!pitch_separator) {
    return UsageError("the pitch \"" + pitch + "\" is not a number", exit_status);
  }

  command_line.Choices.FlipY = !no_flip_y;
  command_line.Choices.FlipZ = !no_flip_z;
  command_line.Choices.MakeMesh = !no_mesh;
  command_line.Choices.PitchText = typed_pitch;
  command_line.Choices.PitchSeparator = *pitch_separator;
  command_line.Jobs = static_cast<unsigned>(jobs);
  return true;
}

}  // namespace pelmora::cli
