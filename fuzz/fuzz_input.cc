/*
 * Gives fuzz targets a scratch folder, a file size limit and whole-file reads and writes; a folder
 * that cannot be made or a write that fails aborts the process.
 */
#include "fuzz/fuzz_input.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace pelmora::fuzz {

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pelmora-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    // Static because the exit handler can capture nothing; built before the handler is registered,
    // it is destroyed only after the handler has run.
    static std::string to_remove = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(to_remove, ignored);
    });
    return pattern;
  }();
  return folder;
}

void LimitFileSize(int* argc, char*** argv) {
  const rlimit file_size{16 << 20, 16 << 20};
  setrlimit(RLIMIT_FSIZE, &file_size);
  // With the signal ignored, a write past the limit fails with an error instead of ending the
  // process.
  signal(SIGXFSZ, SIG_IGN);
  // libFuzzer reads its flags after LLVMFuzzerInitialize, which may change them; the last of
  // two same flags counts.
  static char leave_the_signal_alone[] = "-handle_xfsz=0";
  // Static because argv points into it after the return.
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  arguments.push_back(leave_the_signal_alone);
  // The closing null is required after the last argument and is left out of argc.
  arguments.push_back(nullptr);
  *argv = arguments.data();
  *argc = static_cast<int>(arguments.size()) - 1;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out errors of buffered bytes, which the destructor would swallow; a
  // failed open is caught here too.
  if (!out.flush()) {
    std::perror(path.c_str());
    std::abort();
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(missing)";
  std::ostringstream content;
  // An empty file inserts nothing and yields an empty string, distinct from "(missing)".
  content << in.rdbuf();
  return content.str();
}

}  // namespace pelmora::fuzz
