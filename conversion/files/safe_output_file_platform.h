// The platform's calls under SafeOutputFile's states (safe_output_file.cc), made by the twins
// safe_output_file_posix.cc and safe_output_file_windows.cc, which also open the output. A
// descriptor is a C run-time one (on Windows holding the file's handle); an error is errno's
// number, GetLastError()'s on Windows, and 0 means success.
#pragma once

#include <string>
#include <string_view>

namespace pelmora::output_platform {

// Writes all of `bytes` into `fd`: a socket, or an output written into directly (`direct`), or
// a temporary. A reader that has gone away from a socket or a direct output makes the write
// fail (EPIPE) instead of ending the program.
int WriteAll(int fd, std::string_view bytes, bool is_socket, bool direct);

// Puts the file's data on disk; 0 also on a file system that cannot sync at all.
int FlushToDisk(int fd);

// Closes `fd`.
int CloseFile(int fd);

// Makes the folder's new entry durable. Best effort: the rename has happened either way, and
// some file systems cannot sync a folder; nothing where a rename is written through.
void SyncFolder(const std::string& folder);

// The error the last failed call of temporary_files.h left (errno, or GetLastError()).
int LastFileError();

// Whether `error` says a name is too long for the file system.
bool IsNameTooLong(int error);

// The error for a failure the system gave no reason for, and for committing a file that was
// discarded or never created.
int UnknownFailure();
int NoFile();

}  // namespace pelmora::output_platform
