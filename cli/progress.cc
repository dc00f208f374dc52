/*
 * Draws the meter from a thread of its own, which sleeps through a quiet start and then redraws at
 * a fixed interval until the destructor stops it. Conversions only add to atomic counters, which
 * the drawing reads without holding them up. Printing and drawing share one mutex: a printed line
 * first erases the meter, and the next redraw brings it back. The methods ending in Locked expect
 * that mutex to be held by their caller.
 */
#include "cli/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/terminal.h"

namespace pelmora::cli {
namespace {

using namespace std::chrono_literals;
constexpr auto kQuietStart = 700ms;  // a conversion shorter than this shows nothing
constexpr auto kRedrawEvery = 250ms;

// A terminal that says it understands no escapes (TERM=dumb: Emacs' shell, some CI logs) gets its
// line redrawn with a carriage return and blanks alone.
bool TerminalTakesEscapes() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term) != "dumb";
}

}  // namespace

ProgressMeter::ProgressMeter(bool enabled, std::uint64_t total_bytes, std::size_t total_files)
    : enabled_(enabled),
      escapes_(TerminalTakesEscapes()),
      total_bytes_(total_bytes),
      total_files_(total_files) {
  if (enabled_) thread_ = std::thread([this] { Run(); });
}

ProgressMeter::~ProgressMeter() {
  if (!enabled_) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that Run cannot check the flag, miss the wake-up and then sleep on.
    stopping_ = true;
  }
  wake_.notify_all();
  // The lock is released before this, because Run needs the mutex to return; erasing after the
  // join means nothing can redraw the meter.
  thread_.join();
  std::lock_guard lock(mutex_);
  EraseLocked();
}

bool ProgressMeter::PrintLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  EraseLocked();
  return WriteLine(stdout, line);
}

void ProgressMeter::PrintNote(std::string_view line) {
  std::lock_guard lock(mutex_);
  EraseLocked();
  WriteLine(stderr, line);
}

void ProgressMeter::Run() {
  std::unique_lock lock(mutex_);
  // True means the meter was stopped within the quiet start, so nothing was drawn.
  if (wake_.wait_for(lock, kQuietStart, [this] { return stopping_; })) return;
  while (!stopping_) {
    DrawLocked();
    // The wait gives up the mutex while it sleeps, which is when PrintLine and PrintNote get their
    // turn.
    wake_.wait_for(lock, kRedrawEvery, [this] { return stopping_; });
  }
}

void ProgressMeter::DrawLocked() {
  const std::uint64_t done = bytes_done_.load(std::memory_order_relaxed);
  // Tenths of a percent, cut down to a whole number: 1234 of 10000 bytes give 123, shown as 12.3%.
  // The cap holds the display at 100.0% if more bytes are counted than the total, and a total of
  // zero shows 0.0%.
  const unsigned per_mille =
      total_bytes_ == 0
          ? 0
          : static_cast<unsigned>(std::min(1000.0, 1000.0 * static_cast<double>(done) /
                                                       static_cast<double>(total_bytes_)));
  char text[96];
  int length;
  if (total_files_ > 1) {
    length = std::snprintf(text, sizeof text, "\rpelmora-cli: %3u.%u%% read, %zu of %zu files done",
                           per_mille / 10, per_mille % 10,
                           files_done_.load(std::memory_order_relaxed), total_files_);
  } else {
    length = std::snprintf(text, sizeof text, "\rpelmora-cli: %3u.%u%% read", per_mille / 10,
                           per_mille % 10);
  }
  // Erase to the end of the line too, in case the previous text was longer.
  std::string line(text, static_cast<std::size_t>(length));
  const std::size_t shown = line.size() - 1;  // after the "\r"
  if (escapes_) {
    line += "\x1b[K";
  } else if (shown < drawn_length_) {
    // Without escapes, blanks cover what is left of a longer line: 35 characters after 40 get 5
    // blanks.
    line.append(drawn_length_ - shown, ' ');
  }
  WriteText(stderr, line);
  // Keeps the maximum, not the latest length, so that EraseLocked blanks the widest text drawn.
  drawn_length_ = std::max(shown, drawn_length_);
  drawn_ = true;
}

void ProgressMeter::EraseLocked() {
  if (!drawn_) return;
  WriteText(stderr,
            escapes_ ? std::string("\r\x1b[K") : "\r" + std::string(drawn_length_, ' ') + "\r");
  drawn_ = false;
  drawn_length_ = 0;
}

}  // namespace pelmora::cli
