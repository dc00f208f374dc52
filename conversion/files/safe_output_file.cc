// SafeOutputFile's states, the same on every platform: open, failed, committed or discarded.
// The first failure is kept and ends all writing; a commit flushes the temporary to disk and
// puts it in the target's place, or, after any failure, removes it; a file dropped before its
// commit is discarded. Opening the output is the platform's (safe_output_file_posix.cc,
// safe_output_file_windows.cc), and so are the calls below (safe_output_file_platform.h).
#include "conversion/files/safe_output_file.h"

#include "conversion/files/safe_output_file_platform.h"
#include "conversion/files/temporary_files.h"

namespace pelmora {

using output_platform::CloseFile;
using output_platform::FlushToDisk;
using output_platform::IsNameTooLong;
using output_platform::LastFileError;
using output_platform::NoFile;
using output_platform::SyncFolder;
using output_platform::UnknownFailure;
using output_platform::WriteAll;

SafeOutputFile::~SafeOutputFile() {
  if (!committed_) Discard();
}

void SafeOutputFile::Fail(int error_number) {
  if (error_ == 0) error_ = error_number != 0 ? error_number : UnknownFailure();
}

void SafeOutputFile::FailOnError(int error) {
  if (error != 0) Fail(error);
}

void SafeOutputFile::CreateNamedTemporary() {
  std::string pattern = hidden_pattern_;
  fd_ = CreateTemporaryFile(pattern);
  if (fd_ < 0 && IsNameTooLong(LastFileError())) {
    // A name near the limit leaves no room for seven more characters.
    pattern = short_pattern_;
    fd_ = CreateTemporaryFile(pattern);
  }
  if (fd_ < 0) {
    Fail(LastFileError());
    return;
  }
  temporary_path_ = pattern;
}

void SafeOutputFile::Write(std::string_view bytes) {
  if (Failed() || fd_ < 0) return;
  FailOnError(WriteAll(fd_, bytes, is_socket_, direct_));
}

bool SafeOutputFile::Commit() {
  if (committed_) return true;
  if (direct_) {
    if (owns_fd_ && fd_ >= 0) FailOnError(CloseFile(fd_));
    fd_ = -1;
    if (Failed()) return false;
    committed_ = true;
    return true;
  }
  if (unnamed_) return CommitUnnamed();
  if (fd_ >= 0) {
    // On disk before it takes the target's name, so that a power loss leaves either the old
    // file or the whole new one. Closed before the rename, which Windows refuses an open file.
    if (!Failed()) FailOnError(FlushToDisk(fd_));
    FailOnError(CloseFile(fd_));
    fd_ = -1;
  } else if (temporary_path_.empty()) {
    Fail(NoFile());  // discarded, or never created
  }
  // A target another program holds open on Windows without letting it be deleted is not
  // replaced (the sharing is violated).
  if (!Failed()) FailOnError(RenameTemporaryFile(temporary_path_, target_path_));
  if (Failed()) {
    Discard();
    return false;
  }
  committed_ = true;
  temporary_path_.clear();
  SyncFolder(folder_);
  return true;
}

bool SafeOutputFile::CommitUnnamed() {
  if (fd_ < 0) Fail(NoFile());  // discarded
  // On disk before it takes the target's name, as above. It is named while still open: closed,
  // it would be gone. Its close comes after, with the data already on disk; the file systems
  // that report a failed write only at close (NFS) make no unnamed files.
  if (!Failed()) FailOnError(FlushToDisk(fd_));
  if (!Failed()) FailOnError(NameUnnamedFile(fd_, target_path_, hidden_pattern_, short_pattern_));
  if (Failed()) {
    Discard();
    return false;
  }
  CloseFile(fd_);
  fd_ = -1;
  committed_ = true;
  SyncFolder(folder_);
  return true;
}

void SafeOutputFile::Discard() {
  if (fd_ >= 0) {
    if (owns_fd_) CloseFile(fd_);
    fd_ = -1;
  }
  if (!temporary_path_.empty()) {
    RemoveTemporaryFile(temporary_path_);
    temporary_path_.clear();
  }
}

}  // namespace pelmora
