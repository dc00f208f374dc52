// A text table of points (.xyz, .txt, .csv, .asc, .pts and the like) as the vertices a run reads:
// one vertex per line, its x, y and z the file's own words, in file order. Lines end at LF,
// CR LF or CR; a UTF-16 file (by its byte-order mark) is read as its text (see table_lines.h).
//
// Columns are separated by blanks, commas or semicolons (see table_fields.h); a table whose first
// line of numbers holds a semicolon has a decimal comma, which becomes a decimal point and nothing
// else changes. x, y and z are the first three columns unless a header line before the numbers
// names them ("x y z", "X,Y,Z", "//X Y Z ...", any case). A line holding a single whole number
// first or just after the header line (the point count of a PTS file, or of CloudCompare's
// export with column titles) is passed over, and so are lines of blanks only and lines starting
// with "#" or "//". A vertex whose coordinate is nan or inf (in any case), or a number beyond the
// doubles ("1e400"), is left out and counted; any other word that is not a decimal number where
// a coordinate should be is an error naming the line. Plain decimals ("-12.50") are handed to the
// run as scaled decimals, whose texts are theirs, and any other number as its text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "conversion/files/byte_stream.h"
#include "conversion/files/read_only_file.h"
#include "conversion/input/vertex_source.h"
#include "conversion/messages/errors.h"
#include "conversion/numbers/coordinate_text.h"
#include "conversion/readers/table/table_lines.h"

namespace pelmora {

// A line that is not a line of the table, with its number and the problem in its message.
class ETableError : public EFormatError {
 public:
  using EFormatError::EFormatError;
};

class TableVertexSource : public VertexSource, private PendingVertexMaker {
 public:
  // Reads `file` from where it stands; the file must outlive the source. The file is read
  // `block_size` bytes at a time; tests cut lines anywhere.
  explicit TableVertexSource(ReadOnlyFile& file,
                             std::size_t block_size = ByteStream::kDefaultBlockSize);
  // The same for the file at `path`, which the source opens (EFOpenError when it cannot).
  explicit TableVertexSource(const std::string& path,
                             std::size_t block_size = ByteStream::kDefaultBlockSize);
  ~TableVertexSource() override;

  // Throws ETableError for a line that breaks the table, and for a file without a single line
  // of coordinates; EFOpenError when reading fails.
  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override;
  std::uint64_t LeftOut() const override { return left_out_; }
  // Once the first line of coordinates has settled the columns and the separator, blocks are
  // handed out as whole lines, their fields cut and read on the workers.
  // Not with colours kept: those are read line by line, as before.
  PendingVertexMaker* MakeBlocksLater() override;
  // A colour where the header line names columns r, g and b (or red, green and blue): each a
  // number held to 0-255 and rounded. The header is looked for in the file's first 64 KiB
  // without reading on (UTF-8 and ASCII-based code pages; a UTF-16 table tells no colour).
  AttributeKinds Attributes() const override;
  void KeepAttributes() override { keep_colour_ = Attributes().Colour; }

 private:
  // A coordinate's field as the line's cursor found it.
  struct TableCoordinate {
    std::string_view Field;  // empty when the line has none
    std::string_view Text;   // as the run reads it: a decimal comma made a point
    bool Decimal = false;
    bool Scaled = false;
    ScaledDecimal Value;  // when Scaled
  };

  // Where a line's coordinates go: the block, the count of vertices left out, and room for
  // coordinates whose decimal comma is made a point.
  struct CoordinateSink {
    VertexBlock& Block;
    std::uint64_t& LeftOut;
    std::string (&Pointed)[3];
  };

  // Reads one line; a line of coordinates adds its vertex to `block` or counts it left out.
  void ReadLine(std::string_view line, VertexBlock& block);
  // The part of ReadLine once the columns and the separator are known, for the line `number`:
  // what every later line needs, so that it may be read on any thread.
  void ReadCoordinateLine(std::string_view line, std::uint64_t number, CoordinateSink sink) const;
  // Adds the vertex of the coordinates `xyz`, found in the columns of the line: as scaled
  // decimals while the block holds those, else as texts.
  void AddVertex(TableCoordinate (&xyz)[3], std::uint64_t number, CoordinateSink sink) const;
  // The colour of a line of coordinates from its colour's columns (black without them).
  PointAttributes ColourOfLine(std::string_view line) const;
  // Whether the file's first lines hold a header line that names the colour's columns.
  bool HeaderNamesColour();
  // Turns a block of scaled decimals into the block of their texts.
  static void MakeTexts(VertexBlock& block);
  // Hands out whole lines as a pending block.
  void TakeLines(VertexBlock& block, std::size_t max_lines);
  void Make(VertexBlock& block, std::uint64_t& left_out) const override;
  void CountLeftOut(std::uint64_t left_out) override { left_out_ += left_out; }
  [[noreturn]] void Fail(std::u16string_view problem) const;
  [[noreturn]] static void FailAt(std::uint64_t number, std::u16string_view problem);

  std::unique_ptr<ReadOnlyFile> owned_;  // when the source opened the file itself
  ByteStream stream_;
  TableLines lines_;
  std::uint64_t line_number_ = 0;
  std::array<std::size_t, 3> columns_ = {0, 1, 2};  // of x, y and z
  bool in_order_ = true;                            // columns_ is {0, 1, 2}
  bool header_read_ = false;
  bool count_may_follow_ = false;  // the last line read was the header line
  bool numbers_read_ = false;      // a line of coordinates has been read
  char separator_ = ',';           // once numbers_read_: ',' or ';'
  bool ended_ = false;
  bool make_later_ = false;  // MakeBlocksLater was called
  std::uint64_t left_out_ = 0;
  std::string pointed_[3];  // coordinates whose decimal comma was made a point
  // The colour's columns, once the header line names them, and whether they are kept.
  std::optional<std::array<std::size_t, 3>> colour_columns_;
  bool keep_colour_ = false;
  mutable std::optional<bool> tells_colour_;  // what the look at the file's beginning found
};

}  // namespace pelmora
