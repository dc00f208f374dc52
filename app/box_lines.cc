#include "app/box_lines.h"

#include <QTextDocument>
#include <algorithm>
#include <limits>

#include "conversion/run/run_progress.h"
#include "conversion/text/line_break_scan.h"

namespace pelmora {
namespace {

// The text read at once on the window's thread, and how many such chunks are read ahead.
constexpr std::size_t kUnitsPerChunk = std::size_t{1} << 18;
constexpr std::size_t kChunksAhead = 32;

}  // namespace

BoxLines::BoxLines(const QTextDocument& document)
    : reader_(document), total_units_(std::uint64_t(document.characterCount())) {
  Fill();
}

BoxLines::~BoxLines() = default;

// Reads ahead until kChunksAhead chunks wait, or the text has been read.
void BoxLines::Fill() {
  fill_asked_.store(false, std::memory_order_relaxed);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || ended_ || chunks_.size() >= kChunksAhead) return;
    }
    Chunk chunk;
    const std::uint64_t before = reader_.DocumentUnitsRead();
    const bool more = reader_.Read(chunk.text, kUnitsPerChunk);
    chunk.document_units = reader_.DocumentUnitsRead() - before;
    {
      std::lock_guard lock(mutex_);
      if (more) {
        chunks_.push_back(std::move(chunk));
      } else {
        ended_ = true;
      }
    }
    ready_.notify_one();
  }
}

void BoxLines::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  ready_.notify_all();
}

// Makes the next chunk the current one, waiting for the window to read it. False at the end.
bool BoxLines::TakeChunk() {
  Chunk chunk;
  bool running_low;
  {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return cancelled_ || ended_ || !chunks_.empty(); });
    if (cancelled_) throw ECancelled();
    if (chunks_.empty()) return false;
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    running_low = !ended_ && chunks_.size() <= kChunksAhead / 2;
  }
  units_taken_.fetch_add(chunk.document_units, std::memory_order_relaxed);
  if (running_low && !fill_asked_.exchange(true, std::memory_order_relaxed)) {
    QMetaObject::invokeMethod(
        this, [this] { Fill(); }, Qt::QueuedConnection);
  }
  current_ = std::move(chunk.text);
  at_ = 0;
  return true;
}

bool BoxLines::Next(std::u16string_view& line) {
  while (at_ == current_.size()) {
    if (!TakeChunk()) return false;
  }
  const char16_t* begin = current_.data() + at_;
  const char16_t* end = current_.data() + current_.size();
  const char16_t* brk = FindLineBreak<false>(begin, end);
  const std::size_t length = std::size_t(brk - begin);
  line = std::u16string_view(begin, std::min(length, kMaxLineLength));
  if (brk == end) {
    at_ = current_.size();
  } else {
    const bool cr_lf = *brk == u'\r' && brk + 1 < end && brk[1] == u'\n';
    at_ += length + (cr_lf ? 2 : 1);
  }
  return true;
}

bool BoxLines::NextChunk(std::u16string& chunk, std::size_t size_hint) {
  (void)size_hint;  // a chunk goes whole: it is the window's reading
  chunk.clear();
  while (at_ == current_.size()) {
    if (!TakeChunk()) return false;
  }
  const char16_t* begin = current_.data() + at_;
  const char16_t* end = current_.data() + current_.size();
  const std::size_t whole =
      EndOfWholeLines(begin, end, std::numeric_limits<std::size_t>::max(), true);
  if (whole == 0) return false;  // the text's last line, without a break: Next takes it
  if (at_ == 0 && whole == current_.size()) {
    chunk.swap(current_);
    current_.clear();
  } else {
    chunk.assign(begin, whole);
    at_ += whole;
  }
  return true;
}

}  // namespace pelmora
