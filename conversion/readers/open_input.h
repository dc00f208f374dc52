// The one door through which every input is opened, for the command line and the window alike:
// the file is opened once, and the reading the user chose decides what a run reads from it,
// looking at the file's beginning only as far as it must.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/read_only_file.h"
#include "conversion/input/line_source.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/input/vertex_source.h"
#include "conversion/messages/errors.h"

namespace pelmora {

enum class Reading {
  kWindow,  // as the window's "Open PLY" reads a file: the lines of its text
  kAnyPly,  // the window's reading where its check accepts the file, else any PLY file
  kTable,   // a text table of points (see TableVertexSource)
  kLas,     // a LAS file (see LasVertexSource)
  kAny,     // by the file's content: as kAnyPly for a file whose first line is "ply", a LAS
            // file by its signature "LASF" (a LAZ file by its compression mark or LASzip
            // record), an E57 file by "ASTM-E57", and any other file as a text table
  kLaz,     // a LAZ file (see LazVertexSource)
  kE57,     // an E57 file, from a regular file (see E57VertexSource)
};

// A file of a format that no reader reads, or that the reading asked for does not read (a LAS
// or E57 file as a text table), named in the message.
class EFormatNotRead : public EFormatError {
 public:
  using EFormatError::EFormatError;
};

// An input opened for a run. It holds exactly one of: the lines of the file's text (the window's
// reading), a reader's vertices, or neither, when the reading finds nothing to read (a file the
// window refuses and that is no PLY file either).
class OpenedInput {
 public:
  ~OpenedInput();
  OpenedInput(const OpenedInput&) = delete;
  OpenedInput& operator=(const OpenedInput&) = delete;

  // The lines of the window's reading, or nullptr.
  LineSource* Lines() { return lines_.get(); }
  // The text file behind Lines(): what its lines lost, and the rest of it still to decode.
  TextFileLineSource* Text() { return text_.get(); }
  // A reader's vertices, or nullptr.
  VertexSource* Vertices() { return vertices_.get(); }
  // The reader behind Vertices(): kAnyPly (the PLY reader), kTable, kLas, kLaz or kE57.
  Reading VerticesReading() const { return vertices_reading_; }
  // The declared vertex count of a reader that has one (the seven-line text's header names it);
  // 0 for a text table, whose count is known only once it is read.
  std::uint64_t DeclaredVertices() const { return declared_vertices_; }
  // Neither lines nor vertices: the run's outcome is a refusal.
  bool Refused() const { return !lines_ && !vertices_; }
  // Why a refused input is no PLY file either, for a note; empty when there is nothing to add.
  std::u16string_view RefusalReason() const { return refusal_; }

  // The whole text of the file as the window's box holds it (see LoadTextFile), for the window's
  // reading before any line was taken. Throws EFOpenError or EEncodingError.
  std::u16string WholeText();
  // The same text a block at a time, as DecodeTextFile hands it out, for a caller that builds
  // its own copy of it. Throws what WholeText throws, possibly after pieces were handed out.
  void StreamText(const std::function<void(std::u16string_view piece)>& piece);

  // Calls `observer` with BytesRead() after every block read from the file, on the reading
  // thread, by whichever reading is under way. It may throw (ECancelled) to stop the reading,
  // which then throws that error.
  void ObserveReading(std::function<void(std::uint64_t bytes_read)> observer);

  // Whether the file, read from its start once more, is a PLY file that Reading::kAnyPly reads
  // (see PlyHeaderReadable); false when it cannot be read again (a pipe). Never throws.
  // `declared_vertices`, when given, receives the vertex count its header declares.
  bool ReadableAsAnyPly(std::uint64_t* declared_vertices = nullptr);

  // Bytes read so far (from the start again after a second reading begins), and the file's size
  // when opened (0 for a pipe): for progress.
  std::uint64_t BytesRead() const { return file_->Position(); }
  std::uint64_t Size() const { return file_->Size(); }

  // The file itself, for opening it again with another reading once it is rewound; the input
  // holds nothing afterwards and must not be used but to be destroyed.
  std::unique_ptr<ReadOnlyFile> TakeFile();

 private:
  friend std::unique_ptr<OpenedInput> OpenInput(std::unique_ptr<ReadOnlyFile>, Reading, int);
  explicit OpenedInput(std::unique_ptr<ReadOnlyFile> file);
  // Opens the file's vertices with the reader of kTable, kLas, kLaz, kE57 or (for kAnyPly) the PLY
  // reader, from the file's first byte; the PLY reader's nullptr leaves the input refused.
  void ReadWith(Reading reading);
  // Answers as the reader of kTable or kAnyPly does a file whose first line is longer than
  // either reads, of which `cut_line` is the beginning, for a pipe that cannot be read again:
  // vertices that fail at once as the table's would, the PLY reader's error, or its refusal.
  void RefuseLongFirstLine(Reading reading, std::u16string_view cut_line);

  std::unique_ptr<ReadOnlyFile> file_;
  std::unique_ptr<TextFileLineSource> text_;
  std::unique_ptr<LineSource> lines_;  // text_ itself, or its lines behind those already read
  std::unique_ptr<VertexSource> vertices_;
  std::uint64_t declared_vertices_ = 0;
  Reading vertices_reading_ = Reading::kAnyPly;
  std::u16string_view refusal_;
  int code_page_ = 1252;
};

// Opens `path` for a run with `reading`; `code_page` is the legacy code page of a text without a
// byte-order mark. Throws EFOpenError when the file cannot be opened or read, EEncodingError
// when its text does not decode, EPlyError for a PLY header that breaks its format, ELasError
// for a LAS header that does (or a LAZ file, by kLas or kTable) or a LAZ file the decoder
// refuses, EE57Error for an E57 file its reader refuses or one that is no regular file, and
// EFormatNotRead for a sound LAS or E57 file read as kTable.
std::unique_ptr<OpenedInput> OpenInput(const std::string& path, Reading reading, int code_page);
// The same for a file already open (standard input).
std::unique_ptr<OpenedInput> OpenInput(std::unique_ptr<ReadOnlyFile> file, Reading reading,
                                       int code_page);

}  // namespace pelmora
