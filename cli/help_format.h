// pelmora-cli's --help in the layout of GNU programs, through CLI11's own formatter: the usage
// lines, what the program does, then each option indented, "-o, --output=FILE", with its
// description in one aligned column, and the notes after, all wrapped to fit 80 columns.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::cli {

// Lines of help are at most this many columns, so that an 80-column terminal never breaks one.
inline constexpr std::size_t kHelpWidth = 79;

// `text` filled into lines of at most `width` columns: words split by blanks and line breaks,
// each line after the first starting with `indent` blanks, the first at `first_column` (the
// columns the caller already wrote on it). An empty line ("\n\n") begins a new paragraph, kept
// apart by an empty line. A word too long for a line gets one of its own. Ends with a line break.
std::string FillText(std::string_view text, std::size_t width, std::size_t indent = 0,
                     std::size_t first_column = 0);

class GnuHelpFormatter : public CLI::Formatter {
 public:
  // `usages`: the words after "Usage: PROGRAM ", one usage a line ("[OPTION]... INPUT...").
  explicit GnuHelpFormatter(std::vector<std::string> usages) : usages_(std::move(usages)) {}

  // The whole help of `app`, named `name`: usages, description, options, footer.
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  // "-o, --output=FILE", or "    --pitch=TEXT" for an option with no short name.
  std::string make_option_name(const CLI::Option* option, bool is_positional) const override;

 private:
  std::vector<std::string> usages_;
};

}  // namespace pelmora::cli
