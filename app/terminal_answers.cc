/*
 * Compares the first argument with three exact words and returns the finished text, line end
 * included, without printing it or needing a Qt application object.
 */
#include "app/terminal_answers.h"

#include <string_view>

namespace pelmora {

std::optional<std::string> TerminalAnswer(int argc, const char* const* argv) {
  // Without a first argument there is nothing to compare, and a string_view must not be made from
  // a null pointer.
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--version") return std::string("Pelmora ") + PELMORA_VERSION + "\n";
  if (word != "--help" && word != "-h") return std::nullopt;
  return "Usage: Pelmora [OPTION]... [FILE]\n"
         "Convert a PLY point cloud into a DXF R12 drawing in a window. \"Open PLY\" loads\n"
         "a file into the text box (FILE, if named, is opened at start-up); \"to DXF\"\n"
         "writes the drawing beside it under the same name with the extension \".dxf\".\n"
         "\n"
         "Options:\n"
         "  -h, --help     print this help and exit\n"
         "      --version  print the version and exit\n"
         "\n"
         "The standard options of Qt programs, such as -platform NAME, are understood too.\n"
         "For batches and clouds of millions of points, see pelmora-cli(1).\n";
}

}  // namespace pelmora
