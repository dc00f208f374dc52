// A file opened for reading only, read front to back, closed when the object goes.
// Failing to open or read it raises EFOpenError with the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelmora {

class ReadOnlyFile {
 public:
  // Throws EFOpenError: a missing file, no permission, a directory (EISDIR), a bad name.
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Reads up to `size` bytes, fewer only at the end of the file; 0 once it is reached.
  // Throws EFOpenError when the system fails to read.
  std::size_t Read(char* buffer, std::size_t size);

  // The size when opened (0 for a pipe or a device).
  std::uint64_t Size() const { return size_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace pelmora
