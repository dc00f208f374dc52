// An input that cannot be read a second time (a pipe, a terminal, a socket), copied whole into a
// temporary file without a name, so that --any-ply can read it again once the window's check has
// refused it. Having no name, the copy is gone as soon as it is closed, however the program ends.
#pragma once

#include <memory>
#include <string>

namespace pelmora::cli {

class SpooledInput {
 public:
  // The copy of `path`, or nullptr when `path` names a regular file or names nothing (whose
  // reading then says what is wrong). Throws EFOpenError when reading the input or writing the
  // copy fails (no room left in the temporary folder, for one).
  static std::unique_ptr<SpooledInput> CopyIfNotRegular(const std::string& path);

  ~SpooledInput();
  SpooledInput(const SpooledInput&) = delete;
  SpooledInput& operator=(const SpooledInput&) = delete;

  // A name that opens the copy from its start.
  const std::string& Path() const { return path_; }

 private:
  explicit SpooledInput(int fd);

  int fd_;
  std::string path_;
};

}  // namespace pelmora::cli
