// The lines of a text table as UTF-8 bytes: the file's own bytes, or the text of a UTF-16 file
// (a byte-order mark FF FE or FE FF, as PowerShell's Out-File writes by default) made UTF-8. A
// line ends at LF, CR LF or a CR alone (as old Mac OS and some instruments end lines).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/files/byte_stream.h"
#include "conversion/text/text_decoder.h"

namespace pelmora {

class TableLines {
 public:
  // Reads `stream` from where it stands, its first byte the file's, from the first Next on.
  explicit TableLines(ByteStream& stream);
  ~TableLines();

  // Sets `line` to the next line without its break, valid until the next call, and returns
  // true; false at the end of the text. A last line without a break counts. A line longer than
  // `max_length` comes out as its first max_length + 1 bytes: the caller refuses it.
  bool Next(std::string_view& line, std::size_t max_length);
  // Appends to `out` the next whole lines held, each with its break as the text has it, ending
  // at an LF: at most `max_lines` of them (more only where a CR alone ends one) in at most
  // `max_bytes` bytes. Returns how many lines it appended; 0, appending nothing, where the
  // next line is not so held (its end not yet read, ended by a CR alone, or too long), which
  // Next then cuts.
  std::size_t NextLines(std::string& out, std::size_t max_lines, std::size_t max_bytes);

 private:
  // Tells a UTF-16 file by its mark.
  void Start();
  // The bytes lines are cut from: the stream's own, or the decoded text.
  const char* Data() const;
  std::size_t Held() const;
  void Consume(std::size_t count);
  // Makes more bytes held; false, changing nothing, at the end.
  bool More();

  ByteStream& stream_;
  // A UTF-16 file's text as UTF-8, from `at_` on; nullptr for any other file.
  std::unique_ptr<TextDecoder> decoder_;
  std::string text_;
  std::size_t at_ = 0;
  std::u16string decoded_;  // one block's text, a high surrogate kept for the next block
  bool decoded_all_ = false;
  bool started_ = false;
};

}  // namespace pelmora
