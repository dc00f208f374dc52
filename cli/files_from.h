// --files-from LIST: the inputs of a batch too long for a command line, one name a line, read
// from a file or from standard input ("-").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::cli {

// The names in a list's bytes, appended to `names` in their order. Each line is one name, its
// every byte kept (blanks, a leading "-"), but for a carriage return before its line feed; empty
// lines are passed over. The list is UTF-8 (a byte-order mark before it dropped) or, after its
// byte-order mark, UTF-16 in either byte order, as PowerShell writes it. False with `problem`
// set for a list that no name can come from as written: a NUL byte in a line, UTF-16 cut short.
bool NamesOfList(std::string_view list, std::vector<std::string>& names, std::string& problem);

// NamesOfList of the file `path`, or of standard input for "-". False with `problem` set, the
// system's reason where it could not be read.
bool ReadFilesFrom(const std::string& path, std::vector<std::string>& names, std::string& problem);

}  // namespace pelmora::cli
