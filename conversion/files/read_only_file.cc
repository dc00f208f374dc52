/*
 * Reads a file front to back and lets its beginning be read again. For an input that cannot seek,
 * KeepBytesRead has to come before the first Read; Read then stores what it gets, and after Rewind
 * it hands out those bytes before asking the system for more. This playback works once.
 */
#include "conversion/files/read_only_file.h"

#include <algorithm>
#include <cstring>

namespace pelmora {

std::size_t ReadOnlyFile::Read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  if (replaying_) {
    done = std::min(size, kept_.size() - replay_at_);
    if (done > 0) std::memcpy(buffer, kept_.data() + replay_at_, done);
    replay_at_ += done;
    if (replay_at_ == kept_.size()) {
      replaying_ = false;
      kept_ = std::string();  // nothing will be played back a second time
    }
  }
  while (done < size) {
    const std::size_t n = ReadFromSystem(buffer + done, size - done);
    if (n == 0) {
      // The position is advanced only after the loop, so the end reached is the old position plus
      // this call's bytes.
      if (regular_) CheckUnchanged(position_ + done);
      break;
    }
    if (keeping_ && kept_all_) {
      if (kept_.size() + n <= keep_limit_) {
        kept_.append(buffer + done, n);
      } else {
        // One byte over the limit drops everything kept, since a beginning with a gap after it
        // could not be replayed; Rewind then returns false.
        kept_all_ = false;
        kept_ = std::string();
      }
    }
    done += n;
  }
  position_ += done;
  if (observer_ && done > 0) observer_(position_);
  return done;
}

void ReadOnlyFile::KeepBytesRead(std::size_t limit) {
  if (regular_ || keeping_) return;
  keeping_ = true;
  keep_limit_ = limit;
  kept_all_ = position_ == 0;
}

void ReadOnlyFile::ForgetKeptBytes() {
  keeping_ = false;
  kept_all_ = false;
  // During playback the bytes are still owed to the reader, so Read frees them when the last is
  // handed out.
  if (!replaying_) kept_ = std::string();
}

bool ReadOnlyFile::Rewind() {
  if (regular_) {
    SeekToStart();
  } else {
    if (!keeping_ || !kept_all_ || replaying_) return false;
    keeping_ = false;
    replaying_ = !kept_.empty();
    replay_at_ = 0;
  }
  position_ = 0;
  return true;
}

}  // namespace pelmora
