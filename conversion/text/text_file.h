// Loading a text file as the window's "Open PLY" does: decoded by its byte-order mark (UTF-8,
// UTF-16 LE or BE) or else by the legacy code page, every line break made CR LF, the text
// ending before its first U+0000. The streamed form is TextFileLineSource.
#pragma once

#include <cstddef>
#include <string>

#include "conversion/files/read_only_file.h"
#include "conversion/messages/errors.h"

namespace pelmora {

// Files are read this many bytes at a time.
inline constexpr std::size_t kTextFileBlockSize = std::size_t{1} << 20;

// The whole text. Throws EFOpenError (also for a directory, or when reading fails) or
// EEncodingError; the file is never written.
std::u16string LoadTextFile(const std::string& path, int legacy_code_page);
// The same for a file already open, read from where it stands.
std::u16string LoadTextFile(ReadOnlyFile& file, int legacy_code_page);

}  // namespace pelmora
