/*
 * Keeps the unread bytes of a file in buffer_ between begin_ and end_. The reading calls take from
 * that range and call Fill when it runs short; Fill moves what is left to the front and may
 * enlarge the buffer, so pointers into it do not outlast a reading call.
 */
#include "conversion/files/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace pelmora {

// A block size of 0 could make Fill ask for nothing and report the end at once, so it is raised to
// 1.
ByteStream::ByteStream(const std::string& path, std::size_t block_size)
    : owned_(std::make_unique<ReadOnlyFile>(path)),
      file_(*owned_),
      block_size_(std::max<std::size_t>(block_size, 1)) {}

ByteStream::ByteStream(ReadOnlyFile& file, std::size_t block_size)
    : file_(file), block_size_(std::max<std::size_t>(block_size, 1)) {}

bool ByteStream::Fill(std::size_t at_least) {
  if (at_end_) return false;
  const std::size_t held = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, held);
    begin_ = 0;
    end_ = held;
  }
  const std::size_t wanted = std::max(held + block_size_, at_least);
  if (buffer_.size() < wanted) buffer_.resize(wanted);
  const std::size_t n = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
  bytes_read_ += n;
  end_ += n;
  // ReadOnlyFile fills the whole request unless the file ends.
  if (end_ < buffer_.size()) at_end_ = true;
  return n > 0;
}

std::size_t ByteStream::Ensure(std::size_t count) {
  while (Available() < count && Fill(count)) {
  }
  return Available();
}

std::uint64_t ByteStream::Skip(std::uint64_t count) {
  std::uint64_t skipped = 0;
  for (;;) {
    const std::size_t step =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - skipped, Available()));
    Consume(step);
    skipped += step;
    // Everything available is consumed by now, so the next block reuses the same room however far
    // the skip goes.
    if (skipped == count || !Fill(0)) return skipped;
  }
}

bool ByteStream::ReadLine(std::string_view& line, std::size_t max_length) {
  std::size_t scanned = 0;
  for (;;) {
    const char* start = Data();
    const std::size_t limit = std::min(Available(), max_length + 1);
    const void* lf = std::memchr(start + scanned, '\n', limit - scanned);
    if (lf != nullptr) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      Consume(length + 1);
      if (length > 0 && start[length - 1] == '\r') --length;
      line = std::string_view(start, length);
      return true;
    }
    // These bytes hold no LF, so the search after the next Fill starts behind them, not at the
    // line's start.
    scanned = limit;
    if (limit > max_length) {
      line = std::string_view(start, limit);
      return true;
    }
    if (!Fill(0)) {
      if (Available() == 0) return false;
      // Fill may have moved the bytes even though it read none, so the start is taken again.
      start = Data();
      std::size_t length = Available();
      Consume(length);
      if (start[length - 1] == '\r') --length;
      line = std::string_view(start, length);
      return true;
    }
  }
}

}  // namespace pelmora
