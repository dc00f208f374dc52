// Holding a program inside a save at one file call (hold_file_calls.cc, preloaded), for a test
// that signals or kills it there and then lets it go on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace pelmora::cli_test {

class HeldFileCall {
 public:
  // `call`: "CALL N before|after", as PELMORA_HOLD_CALL takes it.
  explicit HeldFileCall(std::string call);
  ~HeldFileCall();
  HeldFileCall(const HeldFileCall&) = delete;
  HeldFileCall& operator=(const HeldFileCall&) = delete;

  // The "NAME=VALUE" variables that tell the preloaded library where to hold and how to tell.
  std::vector<std::string> Environment() const;

  // Waits until the program holds there; false after `limit` (it never came there).
  bool WaitUntilHeld(std::chrono::seconds limit) const;

  // Lets the program go on; harmless when it has ended.
  void LetGo() const;

 private:
  std::string call_;
  std::filesystem::path folder_;
  int told_fd_ = -1;
  int go_fd_ = -1;
};

// The preloaded library's path.
const char* HoldFileCallsLibrary();

// Waits until process `pid` has taken `signal_number`, sent to it, from its pending signals (a
// sigwait has it, or it ended the process). False after `limit`.
bool WaitUntilSignalTaken(pid_t pid, int signal_number, std::chrono::seconds limit);

}  // namespace pelmora::cli_test
