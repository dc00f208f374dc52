// A file's bytes read front to back through one buffer, for the readers of every format: lines
// for a text (or a PLY header), runs of bytes for binary records. Memory stays about one block,
// or the longest line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/files/read_only_file.h"

namespace pelmora {

class ByteStream {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

  // Throws EFOpenError, as ReadOnlyFile does (also from the reading calls below).
  explicit ByteStream(const std::string& path, std::size_t block_size = kDefaultBlockSize);
  // The bytes of a file already open, from where it stands; the file must outlive the stream.
  explicit ByteStream(ReadOnlyFile& file, std::size_t block_size = kDefaultBlockSize);

  // Makes at least `count` bytes available at Data(), fewer only when the file ends first.
  // Returns how many are available.
  std::size_t Ensure(std::size_t count);
  const char* Data() const { return buffer_.data() + begin_; }
  std::size_t Available() const { return end_ - begin_; }
  void Consume(std::size_t count) { begin_ += count; }
  // Consumes `count` bytes, reading past those not yet read. Returns how many it consumed:
  // fewer only when the file ends first.
  std::uint64_t Skip(std::uint64_t count);

  // Sets `line` to the next line without its break (LF, or CR LF); valid until the next call.
  // A line longer than `max_length` comes out as its first max_length + 1 bytes, unconsumed
  // beyond them: the caller refuses it. False at the end of the file. A last line without a
  // break counts.
  bool ReadLine(std::string_view& line, std::size_t max_length);

  std::uint64_t FileSize() const { return file_.Size(); }
  std::uint64_t BytesRead() const { return bytes_read_; }

 private:
  // Reads one more block after the available bytes, moving them to the buffer's front first.
  // False at the end of the file.
  bool Fill(std::size_t at_least);

  std::unique_ptr<ReadOnlyFile> owned_;  // when the stream opened the file itself
  ReadOnlyFile& file_;
  std::size_t block_size_;
  std::string buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::uint64_t bytes_read_ = 0;
};

}  // namespace pelmora
