// Loading a text file as the window's "Open PLY" does: decoded by its byte-order mark (UTF-8,
// UTF-16 LE or BE) or else by the legacy code page, every line break made CR LF, the text
// ending before its first U+0000. The streamed form is TextFileLineSource.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

// The same text handed to `piece` a block at a time as it is decoded, for a caller that need
// not hold it whole: the pieces joined are the text before its line breaks are made CR LF (a
// CR LF pair may be cut between two pieces). Throws what LoadTextFile throws, possibly after
// handing out pieces: a caller keeps nothing of them then. A UTF-8 file is read to its end to
// check it even after a U+0000. The file is read `block_size` bytes at a time; tests cut it
// anywhere.
void DecodeTextFile(ReadOnlyFile& file, int legacy_code_page,
                    const std::function<void(std::u16string_view piece)>& piece,
                    std::size_t block_size = kTextFileBlockSize);

}  // namespace pelmora
