#include "cli/help_format.h"

#include <algorithm>
#include <sstream>

namespace pelmora::cli {
namespace {

// Where an option's description may start at the latest: a longer name has it on the next line.
constexpr std::size_t kLongestDescriptionColumn = 30;
constexpr std::size_t kOptionIndent = 2;
constexpr std::size_t kDescriptionGap = 2;

// The columns `text` takes on a terminal: one per character (every character of the help is
// narrow), so UTF-8's continuation bytes take none.
std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The options --help lists: every one but the inputs, in the order they were added.
std::vector<const CLI::Option*> ListedOptions(const CLI::App* app) {
  return app->get_options([](const CLI::Option* option) {
    return option->nonpositional() && !option->get_group().empty();
  });
}

}  // namespace

std::string FillText(std::string_view text, std::size_t width, std::size_t indent,
                     std::size_t first_column) {
  std::string filled;
  std::size_t column = first_column;
  bool line_has_word = false;
  std::size_t at = 0;
  while (at < text.size()) {
    // The blanks before the next word: two line breaks or more end the paragraph.
    std::size_t breaks = 0;
    while (at < text.size() && IsBlank(text[at])) breaks += text[at++] == '\n';
    if (at == text.size()) break;
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const std::string_view word = text.substr(at, end - at);
    at = end;
    if (breaks >= 2 && (line_has_word || !filled.empty())) {
      filled += "\n\n" + std::string(indent, ' ');
      column = indent;
      line_has_word = false;
    }
    if (line_has_word && column + 1 + Columns(word) > width) {
      filled += "\n" + std::string(indent, ' ');
      column = indent;
      line_has_word = false;
    }
    if (line_has_word) {
      filled += ' ';
      ++column;
    }
    filled += word;
    column += Columns(word);
    line_has_word = true;
  }
  return filled + "\n";
}

std::string GnuHelpFormatter::make_option_name(const CLI::Option* option,
                                               bool /*is_positional*/) const {
  std::string names;
  for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
  if (names.empty()) names = "    ";
  std::string separator;
  for (const std::string& name : option->get_lnames()) {
    names += separator + "--" + name;
    separator = ", ";
  }
  if (names.ends_with(", ")) names.resize(names.size() - 2);  // a short name alone
  if (option->get_items_expected_max() > 0 && !option->get_type_name().empty()) {
    names += (option->get_lnames().empty() ? " " : "=") + option->get_type_name();
  }
  return names;
}

std::string GnuHelpFormatter::make_help(const CLI::App* app, std::string name,
                                        CLI::AppFormatMode /*mode*/) const {
  std::ostringstream help;
  const char* lead = "Usage: ";
  for (const std::string& usage : usages_) {
    help << lead << FillText(name + " " + usage, kHelpWidth, 4, Columns(lead));
    lead = "  or:  ";
  }
  help << FillText(app->get_description(), kHelpWidth);

  const std::vector<const CLI::Option*> options = ListedOptions(app);
  std::size_t column = 0;
  for (const CLI::Option* option : options) {
    const std::size_t wanted =
        kOptionIndent + Columns(make_option_name(option, false)) + kDescriptionGap;
    if (wanted <= kLongestDescriptionColumn) column = std::max(column, wanted);
  }
  if (!options.empty()) help << "\nOptions:\n";
  for (const CLI::Option* option : options) {
    std::string line = std::string(kOptionIndent, ' ') + make_option_name(option, false);
    if (Columns(line) + kDescriptionGap > column) {
      line += "\n" + std::string(column, ' ');
    } else {
      line += std::string(column - Columns(line), ' ');
    }
    help << line << FillText(option->get_description(), kHelpWidth, column, column);
  }
  if (!app->get_footer().empty()) help << "\n" << FillText(app->get_footer(), kHelpWidth);
  return help.str();
}

}  // namespace pelmora::cli
