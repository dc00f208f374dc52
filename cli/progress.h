// Progress of a batch on standard error: the share of input bytes read, redrawn in place a few
// times a second, once a conversion has run long enough to be worth watching. It also prints
// the result lines on standard output, so that a line never lands in the middle of the meter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

namespace pelmora::cli {

class ProgressMeter {
 public:
  // Draws only when `enabled` (standard error is a terminal and not --quiet).
  ProgressMeter(bool enabled, std::uint64_t total_bytes, std::size_t total_files);
  ~ProgressMeter();  // stops drawing and erases the meter
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  bool Enabled() const { return enabled_; }
  // Thread-safe; called by the conversions as they read.
  void AddBytes(std::uint64_t bytes) { bytes_done_.fetch_add(bytes, std::memory_order_relaxed); }
  void FileDone() { files_done_.fetch_add(1, std::memory_order_relaxed); }

  // Writes `line` and a line break to standard output and flushes it. False when standard
  // output failed (now or before), with LastWriteError() (terminal.h) telling why.
  bool PrintLine(std::string_view line);
  // Writes `line` and a line break to standard error.
  void PrintNote(std::string_view line);

 private:
  void Run();
  void DrawLocked();
  void EraseLocked();

  const bool enabled_;
  const bool escapes_;  // the terminal takes "\x1b[K" (any TERM but "dumb")
  const std::uint64_t total_bytes_;
  const std::size_t total_files_;
  std::atomic<std::uint64_t> bytes_done_{0};
  std::atomic<std::size_t> files_done_{0};

  std::mutex mutex_;  // guards the terminal and the fields below
  std::condition_variable wake_;
  bool stopping_ = false;
  bool drawn_ = false;
  std::size_t drawn_length_ = 0;  // the longest line drawn since the last erasure
  std::thread thread_;
};

}  // namespace pelmora::cli
