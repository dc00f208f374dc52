// The lines of a text file streamed a block at a time, exactly the lines of the text that
// LoadTextFile gives, for a run that need not hold the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "conversion/files/read_only_file.h"
#include "conversion/input/line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/text/text_file.h"

namespace pelmora {

// What the text lost in the lines handed out so far, so a caller can tell the user. Lines are
// counted from 1, as an editor shows them; 0 means none.
struct TextLosses {
  std::uint64_t NulLine = 0;        // the line whose U+0000 ended the text
  std::uint64_t FirstLongLine = 0;  // the first line longer than kMaxLineLength
  std::uint64_t LongLines = 0;      // how many lines were cut to kMaxLineLength

  bool operator==(const TextLosses&) const = default;
};

// The lines of TextLineSource(LoadTextFile(path)), read a block at a time: memory stays about
// three blocks, however long the file or its lines. The constructor throws EFOpenError. Next()
// throws EEncodingError where loading would: on reaching ill-formed UTF-8 (every line before it
// has been handed out by then, and a UTF-8 file is read to its end to check it even after a
// U+0000), or at once for one byte after a UTF-16 mark; it throws EFOpenError should reading
// fail.
class TextFileLineSource : public LineSource {
 public:
  static constexpr std::size_t kDefaultBlockSize = kTextFileBlockSize;

  TextFileLineSource(const std::string& path, int legacy_code_page);
  // Reads the file `block_size` bytes at a time (at least 1); tests cut blocks anywhere.
  TextFileLineSource(const std::string& path, int legacy_code_page, std::size_t block_size);
  // The lines of a file already open, from where it stands; the file must outlive the source.
  TextFileLineSource(ReadOnlyFile& file, int legacy_code_page,
                     std::size_t block_size = kDefaultBlockSize);
  ~TextFileLineSource() override;
  bool Next(std::u16string_view& line) override;
  // Whole lines of the decoded text held, reading one more block first when fewer than
  // `size_hint` units are held. Never throws: errors come from Next.
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override;

  // For a reader that stopped before the last line: decodes the rest of the file without
  // cutting it into lines, and throws EEncodingError where loading the whole file would have
  // failed (EFOpenError should reading fail). Memory stays one block.
  void CheckRestDecodes();

  // Whether the text began with a byte-order mark (known once a line has been handed out).
  bool DecodesByMark() const;

  std::uint64_t FileSize() const;   // bytes, as found when opened
  std::uint64_t BytesRead() const;  // bytes consumed so far, for progress
  const TextLosses& Losses() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pelmora
