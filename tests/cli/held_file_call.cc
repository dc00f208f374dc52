/*
 * Makes two named pipes in a fresh temporary folder and passes their paths to another program
 * through environment variables. A byte arriving in "told" means that program has stopped; a byte
 * written to "go" releases it. So the object must exist before the program starts and outlive it.
 * The signal wait at the end is separate and polls /proc.
 */
#include "tests/cli/held_file_call.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace pelmora::cli_test {

namespace fs = std::filesystem;

HeldFileCall::HeldFileCall(std::string call) : call_(std::move(call)) {
  std::string folder = (fs::temp_directory_path() / "pelmora-hold-XXXXXX").string();
  // mkdtemp replaces the X's in place, so folder_ is set only afterwards.
  if (::mkdtemp(folder.data()) == nullptr) std::abort();
  folder_ = folder;
  const fs::path told = folder_ / "told";
  const fs::path go = folder_ / "go";
  if (::mkfifo(told.c_str(), 0600) != 0 || ::mkfifo(go.c_str(), 0600) != 0) std::abort();
  // Both ends held here, so that the program's opens never wait, and a byte written to "go"
  // stays there until it reads it.
  told_fd_ = ::open(told.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  go_fd_ = ::open(go.c_str(), O_RDWR | O_CLOEXEC);
  if (told_fd_ < 0 || go_fd_ < 0) std::abort();
}

HeldFileCall::~HeldFileCall() {
  ::close(told_fd_);
  ::close(go_fd_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::vector<std::string> HeldFileCall::Environment() const {
  return {"PELMORA_HOLD_CALL=" + call_, "PELMORA_HOLD_TOLD=" + (folder_ / "told").string(),
          "PELMORA_HOLD_GO=" + (folder_ / "go").string()};
}

bool HeldFileCall::WaitUntilHeld(std::chrono::seconds limit) const {
  pollfd told{told_fd_, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&told, 1, static_cast<int>(limit.count() * 1000))) < 0 && errno == EINTR) {
  }
  // 0 means the time ran out. Reading the byte below uses it up, so a second call waits for
  // another.
  if (ready != 1) return false;
  char byte;
  return ::read(told_fd_, &byte, 1) == 1;
}

void HeldFileCall::LetGo() const {
  const char byte = 'g';
  while (::write(go_fd_, &byte, 1) < 0 && errno == EINTR) {
  }
}

const char* HoldFileCallsLibrary() { return PELMORA_HOLD_FILE_CALLS_PATH; }

bool WaitUntilSignalTaken(pid_t pid, int signal_number, std::chrono::seconds limit) {
  const std::string status_path = "/proc/" + std::to_string(pid) + "/status";
  // Signal n is bit n-1 of the mask: 15 gives 0x4000.
  const unsigned long long bit = 1ull << (signal_number - 1);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream status(status_path);
    std::string line;
    bool pending = false;
    bool running = false;
    while (std::getline(status, line)) {
      if (line.rfind("State:", 0) == 0) running = line.find("Z (zombie)") == std::string::npos;
      if (line.rfind("ShdPnd:", 0) == 0) {
        pending = (std::strtoull(line.c_str() + 7, nullptr, 16) & bit) != 0;
      }
    }
    // A status file that cannot be opened leaves running false, so a vanished process counts like
    // a zombie. The signal must be sent before this call, since one not yet pending also returns
    // true.
    if (!running || !pending) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace pelmora::cli_test
