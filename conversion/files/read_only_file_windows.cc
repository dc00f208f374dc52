#include "conversion/files/read_only_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "conversion/messages/errors.h"
#include "conversion/messages/utf_windows.h"

namespace pelmora {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A file time (100 ns since 1601) as seconds and nanoseconds.
timespec Stamp(const FILETIME& time) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  timespec stamp{};
  stamp.tv_sec = static_cast<decltype(stamp.tv_sec)>(ticks / 10000000);
  stamp.tv_nsec = static_cast<long>(ticks % 10000000) * 100;
  return stamp;
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Keeps `handle` in a C run-time descriptor, which closes it; closes it and throws when none is
// left.
int Adopt(HANDLE handle, const std::string& path) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    throw EFOpenError(path, ERROR_TOO_MANY_OPEN_FILES);
  }
  return fd;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path) {
  // Others may go on reading, writing, renaming or deleting it, as on Linux: a change while it
  // is read is found at its end. A folder cannot be opened this way (access is denied).
  const HANDLE file = ::CreateFileW(ToWide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw EFOpenError(path, static_cast<int>(::GetLastError()));
  fd_ = Adopt(file, path);
  TakeInfo();
}

ReadOnlyFile::ReadOnlyFile(int descriptor, const std::string& name) : path_(name), by_path_(false) {
  const HANDLE original = HandleOf(descriptor);
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (original == INVALID_HANDLE_VALUE || original == nullptr) {
    throw EFOpenError(name, ERROR_INVALID_HANDLE);
  }
  if (!::DuplicateHandle(::GetCurrentProcess(), original, ::GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    throw EFOpenError(name, static_cast<int>(::GetLastError()));
  }
  fd_ = Adopt(copy, name);
  TakeInfo();
}

void ReadOnlyFile::TakeInfo() {
  const HANDLE file = HandleOf(fd_);
  if (::GetFileType(file) != FILE_TYPE_DISK) return;  // a pipe or the console
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) {
    const int error = static_cast<int>(::GetLastError());
    ::_close(fd_);
    fd_ = -1;
    throw EFOpenError(path_, error);
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    ::_close(fd_);
    fd_ = -1;
    throw EFOpenError(path_, ERROR_ACCESS_DENIED);
  }
  regular_ = true;
  size_ = SizeOf(info);
  modified_ = Stamp(info.ftLastWriteTime);
}

// NTFS may move a file's write time on only when its writer closes it; a change of size is seen
// at once either way.
void ReadOnlyFile::CheckUnchanged(std::uint64_t end) const {
  BY_HANDLE_FILE_INFORMATION info;
  if (end != size_) throw EFileChanged(path_);
  if (!::GetFileInformationByHandle(HandleOf(fd_), &info)) {
    throw EFOpenError(path_, static_cast<int>(::GetLastError()));
  }
  if (SizeOf(info) != size_) throw EFileChanged(path_);
  const timespec modified = Stamp(info.ftLastWriteTime);
  if (modified.tv_sec != modified_.tv_sec || modified.tv_nsec != modified_.tv_nsec) {
    throw EFileChanged(path_);
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::_close(fd_);
}

std::size_t ReadOnlyFile::ReadFromSystem(char* buffer, std::size_t size) {
  DWORD read = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (::ReadFile(HandleOf(fd_), buffer, wanted, &read, nullptr)) return read;
  const DWORD error = ::GetLastError();
  // A pipe whose writer has gone has ended, as on Linux.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  throw EFOpenError(path_, static_cast<int>(error));
}

void ReadOnlyFile::SeekToStart() {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(HandleOf(fd_), start, nullptr, FILE_BEGIN)) {
    throw EFOpenError(path_, static_cast<int>(::GetLastError()));
  }
}

}  // namespace pelmora
