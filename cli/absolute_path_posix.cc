// `path` made absolute the POSIX way: joined to the current folder, "." parts and doubled
// slashes dropped.
#include <unistd.h>

#include <cstdlib>

#include "cli/convert_file.h"

namespace pelmora::cli {

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;  // no name at all names no file, not the current folder
  std::string joined;
  if (path[0] != '/') {
    char* folder = ::getcwd(nullptr, 0);
    if (folder == nullptr) return path;
    joined = folder;
    std::free(folder);
    joined += '/';
  }
  joined += path;
  std::string out;
  for (std::size_t begin = 0; begin < joined.size();) {
    std::size_t end = joined.find('/', begin);
    if (end == std::string::npos) end = joined.size();
    const std::string_view part = std::string_view(joined).substr(begin, end - begin);
    if (!part.empty() && part != ".") out.append("/").append(part);
    begin = end + 1;
  }
  // "name/" and "name/." must still fail for a file that is not a folder.
  if (!out.empty() && (joined.back() == '/' || joined.ends_with("/."))) out += '/';
  return out.empty() ? "/" : out;
}

}  // namespace pelmora::cli
