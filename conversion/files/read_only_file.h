// A file opened for reading only, read front to back, closed when the object goes. Failing to
// open or read it raises EFOpenError with the system's reason. The path is UTF-8 (on Windows,
// opened by its UTF-16 name).
//
// A reader may look at the beginning of an input and hand it to another reader from its first
// byte: a regular file seeks back; anything else (a pipe, a terminal) plays back the bytes it was
// asked to keep, so an input is opened and read only once either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>

namespace pelmora {

class ReadOnlyFile {
 public:
  // Throws EFOpenError: a missing file, no permission, a directory (EISDIR), a bad name.
  // A named pipe is waited on until its writer opens it.
  explicit ReadOnlyFile(const std::string& path);
  // A file already open on `descriptor` (standard input), read through a copy of the descriptor;
  // `name` stands for it in messages. Throws EFOpenError as above.
  ReadOnlyFile(int descriptor, const std::string& name);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Reads up to `size` bytes, fewer only at the end of the file; 0 once it is reached.
  // Throws EFOpenError when the system fails to read (or to tell, at the end, whether the file
  // changed), and EFileChanged when the end of a regular file is reached elsewhere than where it
  // was when opened, or the file was written since.
  std::size_t Read(char* buffer, std::size_t size);

  // The size when opened (0 for a pipe or a device).
  std::uint64_t Size() const { return size_; }
  // Whether the file is a regular file, which can be read again from its start.
  bool IsRegular() const { return regular_; }
  // Bytes read since the file was opened or last read again from its start.
  std::uint64_t Position() const { return position_; }
  const std::string& Path() const { return path_; }
  // Whether it was opened by its path, which then names it (standard input's name does not).
  bool ByPath() const { return by_path_; }

  // From now on, keeps the bytes read (those since the start, if none was read yet) so that
  // Rewind can hand them out again, up to `limit` bytes; past that it keeps none. A regular
  // file keeps nothing: it can always seek.
  void KeepBytesRead(std::size_t limit);
  // Calls `observer` with Position() after every read that got bytes, on the reading thread,
  // for a caller that shows progress. It may throw, to stop the reading: the read then throws
  // that error, its bytes counted as read.
  void ObserveReads(std::function<void(std::uint64_t position)> observer) {
    observer_ = std::move(observer);
  }

  // Keeps no more bytes: no second reading is needed.
  void ForgetKeptBytes();
  // Makes the next Read start again from the first byte. False, changing nothing, when that
  // cannot be done: bytes not kept have been read from a file that is not regular. Throws
  // EFOpenError when the system fails to move a regular file back.
  bool Rewind();

 private:
  // The file's kind and size, from the open descriptor; closes it and throws when it is none.
  void TakeInfo();
  // Throws EFileChanged unless the file ends at `end`, its size when opened, and is unchanged;
  // EFOpenError when the system cannot tell.
  void CheckUnchanged(std::uint64_t end) const;
  // What one read of the system gives, up to `size` bytes; 0 at the end. Throws EFOpenError.
  std::size_t ReadFromSystem(char* buffer, std::size_t size);
  // Moves a regular file back to its first byte. Throws EFOpenError.
  void SeekToStart();

  std::string path_;
  bool by_path_ = true;
  // The file's descriptor; on Windows a C run-time descriptor that holds the file's handle.
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool regular_ = false;
  timespec modified_{};  // when the file was last written, as found when opened
  std::uint64_t position_ = 0;
  // Bytes kept for a rewind, and where a rewound reader stands in them.
  bool keeping_ = false;
  bool kept_all_ = true;
  std::size_t keep_limit_ = 0;
  std::string kept_;
  std::size_t replay_at_ = 0;
  bool replaying_ = false;
  std::function<void(std::uint64_t)> observer_;
};

}  // namespace pelmora
