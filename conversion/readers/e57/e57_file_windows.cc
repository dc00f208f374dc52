/*
 * Opens a disk file through Win32 and reads it at given offsets, holding it as a C run-time
 * descriptor. The constructor opens a handle, checks its kind and size, then passes it to the
 * descriptor, which owns it from then on, so the destructor closes the descriptor alone. ReadAt
 * fetches the handle back for each read and sends the offset along with it, so no seek is needed.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "conversion/messages/errors.h"
#include "conversion/messages/utf_windows.h"
#include "conversion/readers/e57/e57_file.h"

namespace pelmora {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

E57File::E57File(const std::string& path) : path_(path) {
  // Others may go on reading, writing, renaming or deleting it, as on Linux. A folder cannot be
  // opened this way (access is denied).
  const HANDLE file = ::CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw EFOpenError(path, static_cast<int>(::GetLastError()));
  LARGE_INTEGER size{};
  DWORD error = 0;
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    error = ERROR_SEEK_ON_DEVICE;  // read at offsets, which a pipe or the console cannot be
  } else if (!::GetFileSizeEx(file, &size)) {
    error = ::GetLastError();
  }
  if (error == 0) {
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd_ < 0) error = ERROR_TOO_MANY_OPEN_FILES;
  }
  // On every path to here the descriptor was not made, so the handle still has to be closed
  // directly; the destructor does not run when a constructor throws.
  if (error != 0) {
    ::CloseHandle(file);
    throw EFOpenError(path, static_cast<int>(error));
  }
  size_ = static_cast<std::uint64_t>(size.QuadPart);
}

E57File::~E57File() {
  if (fd_ >= 0) ::_close(fd_);
}

void E57File::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    // ReadFile counts in 32 bits, so a large request is split into reads of at most 1 GiB, and the
    // loop carries on after a short read.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(HandleOf(fd_), buffer, wanted, &read, &at)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) throw EFileChanged(path_);
      throw EFOpenError(path_, static_cast<int>(error));
    }
    // A read of no bytes makes no progress; without this throw the loop would not end.
    if (read == 0) throw EFileChanged(path_);
    buffer += read;
    size -= read;
    offset += read;
  }
}

}  // namespace pelmora
