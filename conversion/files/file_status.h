// What a name or an open descriptor stands for: a regular file, a folder or something else (a
// pipe, a device), its size, and which file it is, so that two names of one file are known as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace pelmora {

struct FileStatus {
  bool Regular = false;
  bool Directory = false;
  std::uint64_t Size = 0;  // of a regular file
  // The file system and the file in it: equal for two names of one file.
  std::pair<std::uint64_t, std::uint64_t> Identity;
};

// The status of the file `path` names, symbolic links followed; nullopt when there is none.
std::optional<FileStatus> StatusOfPath(const std::string& path);

// The status of the file open on `descriptor` (standard input); nullopt when it is closed.
std::optional<FileStatus> StatusOfDescriptor(int descriptor);

}  // namespace pelmora
