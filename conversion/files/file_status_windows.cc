/*
 * Asks Windows about a file through a handle: a name is opened for the question and closed again,
 * while a descriptor lends its own handle. A disk file that gives its details is identified by
 * volume serial number and file index, anything else by a marker with all bits set in place of the
 * volume.
 */
#include "conversion/files/file_status.h"

#include <io.h>
#include <windows.h>

#include "conversion/messages/utf_windows.h"

namespace pelmora {
namespace {

std::optional<FileStatus> StatusOfHandle(HANDLE file) {
  FileStatus status;
  const DWORD type = ::GetFileType(file);
  // FILE_TYPE_UNKNOWN can also be a valid answer; only the last error tells it from a failed call.
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (type == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info)) {
    status.Directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.Regular = !status.Directory;
    if (status.Regular) {
      status.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    status.Identity = {info.dwVolumeSerialNumber,
                       (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                           info.nFileIndexLow};
  } else {
    // A pipe or a device is no file of any volume: it is told apart by its handle.
    status.Identity = {~std::uint64_t{0}, reinterpret_cast<std::uintptr_t>(file)};
  }
  return status;
}

}  // namespace

std::optional<FileStatus> StatusOfPath(const std::string& path) {
  // Opened for no access at all, folders too: only to ask what it is.
  const HANDLE file = ::CreateFileW(ToWide(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileStatus> status = StatusOfHandle(file);
  ::CloseHandle(file);
  // The handle's value may be given out again once it is closed, so it cannot identify anything.
  // Pipes and devices asked about by name therefore share one identity.
  if (status && !status->Regular && !status->Directory) status->Identity.second = 0;
  return status;
}

std::optional<FileStatus> StatusOfDescriptor(int descriptor) {
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return std::nullopt;
  return StatusOfHandle(file);
}

}  // namespace pelmora
