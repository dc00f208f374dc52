#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/files_from.h"
#include "cli/help_format.h"
#include "cli/parse_errors.h"
#include "cli/shaping_arguments.h"
#include "cli/standard_output_drawing.h"
#include "cli/terminal.h"
#include "conversion/files/file_status.h"
#include "conversion/messages/utf.h"
#include "conversion/numbers/parse_number.h"
#include "conversion/readers/input_formats.h"

namespace pelmora::cli {
namespace {

constexpr const char* kTryHelp = "Try 'pelmora-cli --help' for more information.\n";

// The help's words on the readings that are no format of their own, around the formats'.
constexpr const char* kFooterStart =
    "Each INPUT is converted to a DXF R12 drawing beside it (or in -O DIR), under the same\n"
    "name with the extension \".dxf\".\n\n--read KIND says what each INPUT is: auto (by default:\n"
    "a file the window's \"Open PLY\" converts is read that way, any other as any), window\n"
    "(only as the window's \"Open PLY\" reads an ASCII PLY file), ";
constexpr const char* kFooterAny =
    " or any (by its content: a first line \"ply\",\n"
    "the signature \"LASF\" (LAZ by its compression) or \"ASTM-E57\", else a text table).\n";
constexpr const char* kFooterEnd =
    "\nOne line per input is printed, in the order given: \"PATH: \" and the outcome on\n"
    "standard output for a drawing written, \"pelmora-cli: PATH: \" and the reason on standard\n"
    "error for one not written (also with -q); control characters in names are shown as C\n"
    "escapes (\\n, \\t, \\xHH, \\\\). Text the window would drop (after a U+0000, past 4096\n"
    "characters on a line) is noted on standard error as \"pelmora-cli: PATH: line N: ...\", as\n"
    "are coordinates read as 0 and a body shorter than declared.\n\n"
    "An INPUT \"-\" reads standard input and needs -o; an INPUT that is no regular file needs\n"
    "-o or -O.\n"
    "An INPUT beginning with \"-\" goes after \"--\" or as ./NAME. With \"-o -\" the drawing\n"
    "goes to standard output and those lines to standard error.\n\n"
    "--files-from LIST adds the names in the file LIST (\"-\": standard input) after the\n"
    "INPUTs, one a line, each as it stands (blanks too; \"-\" alone is standard input) but for\n"
    "a carriage return before its line feed; empty lines are passed over. The list is UTF-8\n"
    "or, after its byte-order mark, UTF-16.\n\n"
    "Exit status: 0 when every input was written and its line printed, 1 when any was not, 2 for\n"
    "a usage error; when interrupted, 128 plus the signal's number (130 for Ctrl+C), with no\n"
    "output changed. A reader that closes standard output (| head -1) lets every input be\n"
    "converted, then ends the program by SIGPIPE, as it ends coreutils.";

// The arguments as CLI11 should see them. "--pitch=" is an empty pitch, "--output=" an empty
// output: CLI11 would take the next argument as the value instead (and write one input's drawing
// over another), so an option of `app`'s that takes a value, "--NAME=", becomes "--NAME" and an
// empty argument.
std::vector<std::string> WithEmptyValuesKept(const CLI::App& app, int argc, char** argv) {
  std::vector<std::string> args;
  bool options_end = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i > 0 && !options_end && arg.starts_with("--") && arg.size() > 3 && arg.ends_with('=') &&
        arg.find('=') == arg.size() - 1) {
      const std::string name(arg.substr(0, arg.size() - 1));
      const CLI::Option* option = app.get_option_no_throw(name);
      if (option != nullptr && option->get_items_expected_max() > 0) {
        args.push_back(name);
        args.emplace_back();
        continue;
      }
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
    // A lone "-" is skipped because it names standard input or output, and an option's value may
    // begin with a dash, as in "--pitch -5".
    if (value_of_previous || arg.size() < 2 || arg[0] != '-') continue;
    // The name is cut out as CLI11 knows it: "--pitch=5" gives "--pitch", and "-oout.dxf" gives
    // "-o".
    const std::string name = arg[1] == '-' ? arg.substr(0, arg.find('=')) : arg.substr(0, 2);
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) return arg;
    // "-o out", "--pitch 5": the next argument is this option's value.
    takes_value = option->get_items_expected_max() > 0 && arg.find('=') == std::string::npos &&
                  (arg[1] == '-' || arg.size() == 2);
  }
  return "";
}

// The readings --read names: the default, the window's, each format's, and by the content.
// "auto" is Reading::kAny under the name of the default: the window's reading for what its
// check accepts, which kAny keeps, and the content's for the rest.
struct ReadingName {
  std::string name;
  Reading reading;
};
constexpr std::string_view kDefaultReadingName = "auto";
std::vector<ReadingName> Readings() {
  std::vector<ReadingName> readings{{std::string(kDefaultReadingName), Reading::kAny},
                                    {"window", Reading::kWindow}};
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
    separator = ", ";
  }
  return footer + kFooterAny + kFooterEnd;
}

// A usage error on standard error, with where to find the help after it.
bool UsageError(const std::string& message, int& exit_status) {
  WriteText(stderr, "pelmora-cli: " + message + "\n" + kTryHelp);
  exit_status = kExitUsage;
  return false;
}

// Whether -o's `output` is a folder to write each DXF into: a name ending in a separator
// ("out/"), or a folder that exists, which a DXF could never replace.
bool NamesAFolder(const std::string& output) {
  if (output.empty() || output == kStandardOutputName) return false;
  const char last = output.back();
  if (last == '/' || (last == '\\' && std::filesystem::path::preferred_separator == L'\\')) {
    return true;
  }
  const std::optional<FileStatus> status = StatusOfPath(output);
  return status && status->Directory;
}

// Why the inputs cannot be converted as given, or "" when they can: standard input has no name
// for a DXF, and any other input that is not a file (a pipe, a device) none beside it.
std::string InputsProblem(const CommandLine& command_line) {
  if (!command_line.Output.empty() || command_line.Info) return "";
  for (const std::string& input : command_line.Inputs) {
    if (input == kStandardInputName) {
      return "reading standard input (\"-\") needs -o to name the DXF";
    }
    if (!command_line.OutputFolder.empty()) continue;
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
  CLI::App app{
      "Convert point clouds (ASCII PLY; with --read, any PLY, text tables, LAS, LAZ, E57) "
      "into DXF R12 drawings.",
      "pelmora-cli"};
  app.formatter(std::make_shared<GnuHelpFormatter>(
      std::vector<std::string>{"[OPTION]... INPUT...", "[OPTION]... --files-from=LIST"}));
  app.footer(Footer());
  // Options begin with "-" everywhere: on Windows too, "/name" is a path, not an option.
  app.allow_windows_style_options(false);

  bool no_flip_y = false;
  bool no_flip_z = false;
  bool no_mesh = false;
  int jobs = 0;
  std::string pitch = ToUtf8(command_line.Choices.PitchText);
  app.add_flag("--no-flip-y", no_flip_y, "keep Y as it is (by default Y is negated)");
  app.add_flag("--no-flip-z", no_flip_z, "keep Z as it is (by default Z is negated)");
  app.add_flag("--no-mesh", no_mesh, "leave out the grid of the reference frame");
  const std::string pitch_help =
      "grid pitch in millimetres, with your locale's decimal separator or \".\" (default " + pitch +
      ")";
  app.add_option("--pitch", pitch, pitch_help)->type_name("TEXT");
  app.add_option("-o,--output", command_line.Output,
                 "the DXF to write (only with a single INPUT); \"-\" writes it to standard "
                 "output; a folder (DIR/) is -O DIR")
      ->type_name("FILE");
  app.add_option("-O,--output-folder", command_line.OutputFolder,
                 "the folder to write each DXF into, under its INPUT's name")
      ->type_name("DIR");
  app.add_option("-j,--jobs", jobs, "inputs converted at once, 1 to 4096 (default: one per core)")
      ->type_name("N")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            int number = 0;
            if (CLI::detail::lexical_cast(value, number) && number >= 1 && number <= 4096) {
              return "";
            }
            return "'" + value + "' is not a number of jobs from 1 to 4096";
          },
          ""));
  app.add_flag("-q,--quiet", command_line.Quiet,
               "show no progress, and print only the failures (on standard error)");
  std::string read;
  bool any_ply = false;
  app.add_option("--read", read,
                 "how to read each INPUT: auto (the default)" +
                     ReadingNames(" or ").substr(kDefaultReadingName.size()) + " (see below)")
      ->type_name("KIND");
  app.add_flag("--any-ply", any_ply,
               "also read the PLY files the window refuses (binary, comments, other properties): "
               "--read ply");
  std::string files_from;
  CLI::Option* files_from_option =
      app.add_option("--files-from", files_from,
                     "convert the inputs named in the file LIST too, one a line (\"-\": standard "
                     "input)")
          ->type_name("LIST");
  ShapingArguments shaping_arguments;
  AddShapingOptions(app, shaping_arguments);
  // How the drawing looks: point marks, extents, layers, colours (drawing_look.h).
  DrawingLookTexts look_texts;
  AddDrawingLookOptions(app, look_texts);
  app.add_option("INPUT", command_line.Inputs, "point clouds to convert");
  // Last, as GNU programs list them.
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_version_flag("--version", std::string("pelmora-cli ") + PELMORA_VERSION,
                       "print the version and exit");

  const std::vector<std::string> args = WithEmptyValuesKept(app, argc, argv);
  std::vector<char*> arg_pointers;
  for (const std::string& arg : args) arg_pointers.push_back(const_cast<char*>(arg.c_str()));
  try {
    app.parse(static_cast<int>(arg_pointers.size()), arg_pointers.data());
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
    return UsageError(ParseErrorText(app, args, e), exit_status);
  }
  // Only the pitch may be empty, as the window's pitch box may.
  for (const auto& [name, value] :
       {std::pair{"--output", &command_line.Output}, std::pair{"--read", &read},
        std::pair{"--files-from", &files_from}}) {
    const CLI::Option& option = *app.get_option(name);
    if (option.count() > 0 && value->empty()) {
      return UsageError(TypedName(app, args, option) + " needs a value", exit_status);
    }
  }
  if (files_from_option->count() > 0) {
    std::string problem;
    if (!ReadFilesFrom(files_from, command_line.Inputs, problem)) {
      return UsageError("--files-from " + files_from + ": " + problem, exit_status);
    }
    if (files_from == kStandardInputName &&
        std::find(command_line.Inputs.begin(), command_line.Inputs.end(), kStandardInputName) !=
            command_line.Inputs.end()) {
      return UsageError("standard input is the list of --files-from -, so no INPUT can be \"-\"",
                        exit_status);
    }
  } else if (command_line.Inputs.empty()) {
    return UsageError("no INPUT to convert", exit_status);
  }
  if (NamesAFolder(command_line.Output)) {
    if (!command_line.OutputFolder.empty()) {
      return UsageError("-o " + command_line.Output + " and -O " + command_line.OutputFolder +
                            " both name a folder: give one",
                        exit_status);
    }
    command_line.OutputFolder = std::move(command_line.Output);
    command_line.Output.clear();
  }
  if (!command_line.Output.empty() && !command_line.OutputFolder.empty()) {
    return UsageError("-o names one DXF, -O a folder for them all: give one", exit_status);
  }
  if (!command_line.Output.empty() && command_line.Inputs.size() > 1) {
    return UsageError("--output takes a single INPUT; without it each DXF goes beside its input",
                      exit_status);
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
  if (std::string problem;
      !ReadShapingArguments(shaping_arguments, format, command_line, problem)) {
    return UsageError(problem, exit_status);
  }
  if (const std::string problem = InputsProblem(command_line); !problem.empty()) {
    return UsageError(problem, exit_status);
  }
  if (const std::string problem = ReadDrawingLook(look_texts, command_line.Inputs,
                                                  command_line.InputReading, command_line.Look);
      !problem.empty()) {
    return UsageError(problem, exit_status);
  }
  // The first read that --extents and the class or return layers make would take the
  // thinning's choices before the drawing's own read could.
  if (command_line.Look.NeedsSurvey() && command_line.Shaping.Thins()) {
    return UsageError(std::string(command_line.Look.Extents ? "--extents" : "--layers") +
                          ": it cannot be combined with --thin, --every or --max-points",
                      exit_status);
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
