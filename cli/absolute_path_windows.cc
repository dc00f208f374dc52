// `path` made absolute the Windows way: against the current folder, or the current folder of its
// drive ("C:scan.ply"), "." and ".." parts resolved and "/" turned into "\".
#include <windows.h>

#include "cli/convert_file.h"
#include "conversion/messages/utf_windows.h"

namespace pelmora::cli {

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;  // no name at all names no file, not the current folder
  const std::wstring wide = ToWide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return FromWide(full);
    }
    full.resize(length);
  }
}

}  // namespace pelmora::cli
