/*
 * Rewords a CLI11 error by cutting its text at the first ": ", looking up the part before it as an
 * option, and walking the arguments again for the spelling the user typed. ParseErrorText does the
 * cutting and wording and calls TypedName for the walk. Text that leads to no known option is
 * returned as CLI11 wrote it.
 */
#include "cli/parse_errors.h"

#include <string_view>

namespace pelmora::cli {
namespace {

// A flag expects at most zero items, so a maximum above zero marks an option that consumes a
// value.
bool TakesValue(const CLI::Option& option) { return option.get_items_expected_max() > 0; }

}  // namespace

std::string TypedName(const CLI::App& app, const std::vector<std::string>& args,
                      const CLI::Option& option) {
  std::string typed = option.get_name();
  bool value_next = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The value of the previous option is skipped unread, so in "-o -j" the "-j" is not mistaken
    // for an option.
    if (value_next) {
      value_next = false;
      continue;
    }
    if (arg == "--") break;
    if (arg.size() < 2 || arg[0] != '-') continue;
    if (arg[1] == '-') {
      const std::string name = arg.substr(0, arg.find('='));
      const CLI::Option* named = app.get_option_no_throw(name);
      if (named == &option) typed = name;
      // Equal sizes mean that no '=' was cut off: "--jobs" (6 and 6) takes the next argument as
      // its value, "--jobs=4" (6 and 8) already holds it.
      value_next = named != nullptr && TakesValue(*named) && name.size() == arg.size();
      continue;
    }
    // A cluster of short names ("-qj4"): the first that takes a value takes the rest.
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const CLI::Option* named = app.get_option_no_throw(std::string("-") + arg[at]);
      if (named == nullptr) break;
      if (named == &option) typed = std::string("-") + arg[at];
      if (TakesValue(*named)) {
        // In "-qj4" the j stands at 2 and 3 is not the size 4, so the value is the "4"; in "-qj" 3
        // is the size, so the value is the next argument.
        value_next = at + 1 == arg.size();
        break;
      }
    }
  }
  return typed;
}

std::string ParseErrorText(const CLI::App& app, const std::vector<std::string>& args,
                           const CLI::ParseError& error) {
  // CLI11 begins an option's error with its longest name and ": ".
  const std::string_view text = error.what();
  const std::size_t colon = text.find(": ");
  const CLI::Option* option = colon == std::string_view::npos
                                  ? nullptr
                                  : app.get_option_no_throw(std::string(text.substr(0, colon)));
  if (option == nullptr) return std::string(text);
  const std::string typed = TypedName(app, args, *option);
  const std::string_view rest = text.substr(colon + 2);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (rest.ends_with(" missing")) return typed + " needs a value";
    if (rest.starts_with("At Most ")) return typed + " is given more than once; give it once";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    return typed + ": " + std::string(rest);
  }
  return std::string(text);
}

}  // namespace pelmora::cli
