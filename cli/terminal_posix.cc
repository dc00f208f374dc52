#include "cli/terminal.h"

#include <unistd.h>

#include <cerrno>

namespace pelmora::cli {

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool WriteLine(std::FILE* stream, std::string_view line) {
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
                       std::fputc('\n', stream) != EOF;
  // A failed flush keeps the stream's error flag, so a later line reports the loss too.
  return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

void WriteText(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int LastWriteError() { return errno; }

bool IsBrokenPipe(int error) { return error == EPIPE; }

}  // namespace pelmora::cli
