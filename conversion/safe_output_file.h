// Saving a file so that nothing is lost: the bytes go to a new temporary file beside the
// target, which replaces the target in one rename only once it is complete. On any failure,
// or when the file is dropped before it is committed, the target stays byte for byte as it was.
#pragma once

#include <string>
#include <string_view>

#include "conversion/byte_sink.h"

namespace pelmora {

class SafeOutputFile : public ByteSink {
 public:
  // Creates the temporary file at once. A failure (missing folder, no permission, a target
  // that may not be written) is only remembered: writes are then ignored and Commit()
  // reports it.
  explicit SafeOutputFile(const std::string& target_path);
  ~SafeOutputFile() override;  // removes the temporary unless it was committed
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Writes through to the temporary file. After the first failure nothing more is written.
  void Write(std::string_view bytes) override;

  // Closes the temporary and renames it over the target. False when anything failed since it
  // was created; the temporary is gone then and the target untouched.
  bool Commit();

  // Removes the temporary; the target is untouched.
  void Discard();

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // the errno of the first failure, 0 if none
  const std::string& TemporaryPath() const { return temporary_path_; }

 private:
  void Fail(int error_number);

  std::string target_path_;
  std::string temporary_path_;  // empty until created
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

// The mode a newly created file gets: 0666 without the bits of the process's umask.
unsigned NewFileMode();

}  // namespace pelmora
