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
  // RLIMIT_FSIZE in bytes, SIGXFSZ left at its default as `ulimit -f` in a shell leaves it.
  std::optional<long> FileSizeLimit;
  std::vector<int> IgnoredSignals;    // ignored from the start, as nohup does for SIGHUP
  // Every open of an unnamed file (O_TMPFILE) fails, as on a file system that has none: the
  // drawing's temporary is a named one then.
  bool RefuseUnnamedFiles = false;
  // "CALL N ERRNO": the Nth call of CALL fails with ERRNO (see inject_file_faults.cc).
  std::string InjectedFault;
  std::vector<std::string> Preloads;     // more libraries to preload
  std::vector<std::string> Environment;  // more "NAME=VALUE" variables
};

// Starts pelmora-cli with standard input empty and every other signal at its default, as
// from a terminal. A signal that dumps core leaves no core file.
pid_t StartCli(const CliStart& start);

// Waits for it: its exit status, or minus the number of the signal that ended it.
int WaitForCli(pid_t pid);

// Waits until pelmora-cli `pid` has made a temporary for a drawing in `folder`: an unnamed file
// there that it holds open, or, where the file system has none, a file whose name begins with
// `prefix`. False after `limit`.
bool WaitForTemporary(pid_t pid, const std::filesystem::path& folder, const std::string& prefix,
                      std::chrono::seconds limit);

// Whether `folder`'s file system makes unnamed files (O_TMPFILE), which leave nothing behind.
bool MakesUnnamedFiles(const std::filesystem::path& folder);

// The names in `folder` that begin with "." (temporaries left behind).
std::vector<std::string> HiddenNames(const std::filesystem::path& folder);

// Reads `fd` to its end, waiting at most `limit` for each piece (so a writer that never comes
// fails the test instead of hanging it). Works on a FIFO opened without blocking.
std::string ReadToEnd(int fd, std::chrono::seconds limit);

}  // namespace pelmora::cli_test
