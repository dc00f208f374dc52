// pelmora-cli started in the background, for tests that deal with it while it runs: a reader
// on the other end of its output, a signal part way through a conversion.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::cli_test {

struct CliStart {
  std::vector<std::string> Args;
  int Out = -1;  // descriptors for its standard output and error; -1: /dev/null
  int Err = -1;
  std::optional<long> FileSizeLimit;  // RLIMIT_FSIZE in bytes; writes beyond fail with EFBIG
  std::vector<int> IgnoredSignals;    // ignored from the start, as nohup does for SIGHUP
};

// Starts pelmora-cli with standard input empty and every other signal at its default, as
// from a terminal.
pid_t StartCli(const CliStart& start);

// Waits for it: its exit status, or -1 when a signal ended it.
int WaitForCli(pid_t pid);

// Waits until a file whose name begins with `prefix` appears in `folder`; false after `limit`.
bool WaitForFileStartingWith(const std::filesystem::path& folder, const std::string& prefix,
                             std::chrono::seconds limit);

// The names in `folder` that begin with "." (temporaries left behind).
std::vector<std::string> HiddenNames(const std::filesystem::path& folder);

// Reads `fd` to its end, waiting at most `limit` for each piece (so a writer that never comes
// fails the test instead of hanging it). Works on a FIFO opened without blocking.
std::string ReadToEnd(int fd, std::chrono::seconds limit);

}  // namespace pelmora::cli_test
