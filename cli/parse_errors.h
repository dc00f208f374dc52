// The errors CLI11 finds in pelmora-cli's arguments, said in the program's own words, with the
// option named as the user typed it ("-j", "--jobs"): "--pitch needs a value" rather than
// CLI11's "--pitch: 1 required TEXT missing".
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace pelmora::cli {

// The text of `error`, found by `app` in `args` (the program's name first), for
// "pelmora-cli: TEXT". A check's own message ("'abc' is not a number ...") follows the option's
// name and a colon; an error this knows no better words for keeps CLI11's.
std::string ParseErrorText(const CLI::App& app, const std::vector<std::string>& args,
                           const CLI::ParseError& error);

// The spelling of `option` the user typed last in `args` before "--": "-j" for "-j 4" or
// "-qj4", "--jobs" for "--jobs=4"; its longest name when it is not there.
std::string TypedName(const CLI::App& app, const std::vector<std::string>& args,
                      const CLI::Option& option);

}  // namespace pelmora::cli
