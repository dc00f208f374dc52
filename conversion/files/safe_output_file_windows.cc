#include "conversion/files/safe_output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "conversion/files/safe_output_file_platform.h"
#include "conversion/files/temporary_files.h"
#include "conversion/messages/utf_windows.h"

namespace pelmora {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

int LastError() {
  const DWORD error = ::GetLastError();
  return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

// The full path of `path`, "\\.\NAME" for a device such as NUL or CON; empty when it has none.
std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return L"";
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

// The name a symbolic link or junction finally leads to, as Linux follows links; the path as
// it is when it leads nowhere yet.
std::string FollowLinks(const std::string& path, const std::wstring& wide) {
  const HANDLE file = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                    FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, final_path.data(),
                                             static_cast<DWORD>(final_path.size()), 0);
  if (length >= final_path.size()) {
    final_path.resize(length);
    length = ::GetFinalPathNameByHandleW(file, final_path.data(),
                                         static_cast<DWORD>(final_path.size()), 0);
  }
  ::CloseHandle(file);
  if (length == 0 || length >= final_path.size()) return path;
  final_path.resize(length);
  return FromWide(final_path);
}

}  // namespace

namespace output_platform {

int WriteAll(int fd, std::string_view bytes, bool, bool) {
  const HANDLE file = HandleOf(fd);
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) return LastError();
    bytes.remove_prefix(written);
  }
  return 0;
}

int FlushToDisk(int fd) { return ::FlushFileBuffers(HandleOf(fd)) ? 0 : LastError(); }

int CloseFile(int fd) { return ::_close(fd) != 0 ? ERROR_GEN_FAILURE : 0; }

// MoveFileEx writes the rename through: it is on disk when it returns.
void SyncFolder(const std::string&) {}

int LastFileError() { return static_cast<int>(::GetLastError()); }

bool IsNameTooLong(int error) {
  return error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_INVALID_NAME;
}

int UnknownFailure() { return ERROR_GEN_FAILURE; }

int NoFile() { return ERROR_INVALID_HANDLE; }

}  // namespace output_platform

// Files made here take the folder's permissions; there is no umask.
unsigned NewFileMode() { return 0666u; }

SafeOutputFile::SafeOutputFile(const std::string& target_path, TemporaryNaming)
    : target_path_(target_path) {
  const std::wstring wide = ToWide(target_path);
  // A device (NUL, CON, COM1, \\.\pipe\NAME...) is written into; it cannot be replaced.
  const std::wstring full_path = FullPath(wide);
  if (full_path.starts_with(L"\\\\.\\")) {
    OpenDirectly(target_path, false);
    return;
  }
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      Fail(ERROR_ACCESS_DENIED);  // what Windows says of writing over a folder
      return;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      OpenTemporary(FollowLinks(target_path, wide), TemporaryNaming::kNamed);
      return;
    }
  }
  OpenTemporary(target_path, TemporaryNaming::kNamed);
}

SafeOutputFile::SafeOutputFile(Descriptor output) : fd_(output.Fd), owns_fd_(false), direct_(true) {
  const HANDLE file = HandleOf(fd_);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) Fail(ERROR_INVALID_HANDLE);
}

void SafeOutputFile::OpenTemporary(const std::string& final_target, TemporaryNaming) {
  target_path_ = final_target;
  // A read-only file is not replaced, as its owner marked it (Windows would refuse the rename
  // only after the whole drawing was written).
  const DWORD attributes = ::GetFileAttributesW(ToWide(target_path_).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    Fail(ERROR_ACCESS_DENIED);
    return;
  }
  // The folder's part of the name, with its separator: "C:\a\", "a/", "C:" or nothing.
  const std::size_t separator = target_path_.find_last_of("\\/:");
  const std::string folder =
      separator == std::string::npos ? std::string() : target_path_.substr(0, separator + 1);
  const std::string base =
      separator == std::string::npos ? target_path_ : target_path_.substr(separator + 1);
  folder_ = folder.empty() ? "." : folder;
  hidden_pattern_ = folder + "." + base + ".XXXXXX";
  short_pattern_ = folder + ".pelmora.XXXXXX";

  CreateNamedTemporary();
}

void SafeOutputFile::OpenDirectly(const std::string& path, bool) {
  direct_ = true;
  const HANDLE file = ::CreateFileW(ToWide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Fail(LastError());
    return;
  }
  fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd_ < 0) {
    ::CloseHandle(file);
    Fail(ERROR_TOO_MANY_OPEN_FILES);
  }
}

}  // namespace pelmora
