// An E57 file opened for reading anywhere in it: its XML lies at its end and its sections in any
// order, so it is read at offsets, not front to back. Only a regular file can be; the path is
// UTF-8 (on Windows, opened by its UTF-16 name). The platform's twins are e57_file_posix.cc and
// e57_file_windows.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelmora {

class E57File {
 public:
  // Throws EFOpenError: a missing file, no permission, a folder, a pipe or a device.
  explicit E57File(const std::string& path);
  ~E57File();
  E57File(const E57File&) = delete;
  E57File& operator=(const E57File&) = delete;

  // The size when opened.
  std::uint64_t Size() const { return size_; }
  const std::string& Path() const { return path_; }

  // Reads `size` bytes at `offset`, which with `size` lies within Size(). Throws EFOpenError
  // when the system fails to read, and EFileChanged when the file has become shorter.
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t size);

 private:
  std::string path_;
  // The file's descriptor; on Windows a C run-time descriptor that holds the file's handle.
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace pelmora
