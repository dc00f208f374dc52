// Saving a file so that nothing is lost: the bytes go to a new temporary file beside the
// target, which replaces the target in one rename only once it is complete and on disk. On any
// failure, or when the file is dropped before it is committed, the target stays byte for byte
// as it was; however the program ends, even killed, the target holds the old file or the whole
// new one. The temporary has no name until then, so that nothing is left beside the target
// however the program ends, but for one case: killed (SIGKILL) inside the naming step over an
// existing target, between its link to a hidden ".NAME.XXXXXX" and the rename over the target,
// it leaves that hidden name holding a complete copy of the new file (temporary_files.h).
// Where the file system cannot make unnamed files, the temporary is such a hidden name from
// the start, which an interruption removes and a kill leaves.
// A target that is not a regular file (a FIFO, a terminal or other character device, a socket,
// or standard output) is written into directly instead: it can neither be replaced nor given
// back its old content, so a failure part way leaves there what was written.
#pragma once

#include <string>
#include <string_view>

#include "conversion/files/byte_sink.h"

namespace pelmora {

// How the temporary is made: unnamed where the file system can, or always named, as on a file
// system that cannot (which a test can then stand for).
enum class TemporaryNaming { kUnnamedWherePossible, kNamed };

class SafeOutputFile : public ByteSink {
 public:
  // Opens the output at once. A symbolic link is followed to the name it ends at, which is
  // replaced as a regular file or created as a new one; a FIFO or a character device is
  // opened for writing (waiting for a FIFO's reader), a socket connected to. A failure
  // (missing folder, no permission, a folder, a block device, a target that may not be
  // written) is only remembered: writes are then ignored and Commit() reports it.
  explicit SafeOutputFile(const std::string& target_path,
                          TemporaryNaming naming = TemporaryNaming::kUnnamedWherePossible);

  // Writes straight into a descriptor the caller keeps open (standard output); it is not
  // closed, and Commit() only tells whether every write succeeded.
  struct Descriptor {
    int Fd;
  };
  explicit SafeOutputFile(Descriptor output);

  ~SafeOutputFile() override;  // removes the temporary unless it was committed
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Writes through to the temporary file (or the output itself). After the first failure
  // nothing more is written.
  void Write(std::string_view bytes) override;

  // Flushes the temporary to disk and puts it in the target's place: an unnamed one is linked
  // there (through a hidden name for the instant of a rename, when the target exists), a named
  // one renamed. False when anything failed since it was created; the temporary is gone then
  // and the target untouched.
  bool Commit();

  // Removes the temporary; the target is untouched.
  void Discard();

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // the errno of the first failure, 0 if none
  // The named temporary's path; empty for an unnamed one, and when there is none.
  const std::string& TemporaryPath() const { return temporary_path_; }
  bool HasUnnamedTemporary() const { return unnamed_; }
  bool WritesDirectly() const { return direct_; }

 private:
  // Opening the output: the platform's own (safe_output_file_posix.cc, _windows.cc).
  void OpenTemporary(const std::string& final_target, TemporaryNaming naming);
  void OpenDirectly(const std::string& path, bool is_socket);
  // The states, the same everywhere (safe_output_file.cc).
  void CreateNamedTemporary();  // from hidden_pattern_, else short_pattern_
  bool CommitUnnamed();
  void Fail(int error_number);   // keeps the first failure; 0 stands for one without a reason
  void FailOnError(int error);   // Fail(error) unless error is 0, a success

  std::string target_path_;     // the name the temporary replaces
  std::string folder_;          // the target's folder, synced after the rename
  std::string temporary_path_;  // empty until created, and for an unnamed temporary
  std::string hidden_pattern_;  // ".NAME.XXXXXX" beside the target, for the temporary's name
  std::string short_pattern_;   // the same where that name is too long
  int fd_ = -1;
  bool unnamed_ = false;  // the temporary is an unnamed file
  bool owns_fd_ = true;
  bool direct_ = false;     // no temporary: the bytes go to the output itself
  bool is_socket_ = false;  // written with send(), which can be told not to raise SIGPIPE
  int error_ = 0;
  bool committed_ = false;
};

// The mode a newly created file gets: 0666 without the bits of the process's umask.
unsigned NewFileMode();

}  // namespace pelmora
