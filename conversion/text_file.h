// Loading a text file as the window's "Open PLY" does: decoded by its byte-order mark (UTF-8,
// UTF-16 LE or BE) or else by the legacy code page, every line break made CR LF, the text
// ending before its first U+0000. Whole, for the window; streamed, for the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "conversion/errors.h"
#include "conversion/line_source.h"

namespace pelmora {

// "ファイル <path> は開けません。 <the system's reason> ".
class EFOpenError : public Exception {
 public:
  EFOpenError(const std::string& path, int error_number);
};

// Ill-formed UTF-8 after a UTF-8 mark, or exactly one byte after a UTF-16 mark.
class EEncodingError : public Exception {
 public:
  EEncodingError();
};

// The whole text. Throws EFOpenError (also for a directory, or when reading fails) or
// EEncodingError; the file is never written.
std::u16string LoadTextFile(const std::string& path, int legacy_code_page);

// The lines of the same text, exactly those of TextLineSource(LoadTextFile(path)), read a
// block at a time: memory stays about three blocks, however long the file or its lines. The
// constructor throws EFOpenError. Next() throws EEncodingError where loading would: on
// reaching ill-formed UTF-8 (every line before it has been handed out by then, and a UTF-8
// file is read to its end to check it even after a U+0000), or at once for one byte after a
// UTF-16 mark; it throws EFOpenError should reading fail.
class TextFileLineSource : public LineSource {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

  TextFileLineSource(const std::string& path, int legacy_code_page);
  // Reads the file `block_size` bytes at a time (at least 1); tests cut blocks anywhere.
  TextFileLineSource(const std::string& path, int legacy_code_page, std::size_t block_size);
  ~TextFileLineSource() override;
  bool Next(std::u16string_view& line) override;
  // Whole lines of the decoded text held, reading one more block first when fewer than
  // `size_hint` units are held. Never throws: errors come from Next.
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override;

  std::uint64_t FileSize() const;   // bytes, as found when opened
  std::uint64_t BytesRead() const;  // bytes consumed so far, for progress

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pelmora
