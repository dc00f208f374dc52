#include "conversion/readers/open_input.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "conversion/input/header_check.h"
#include "conversion/messages/user_texts.h"
#include "conversion/readers/input_formats.h"
#include "conversion/readers/laz/laz_container.h"
#include "conversion/readers/ply/ply_vertex_source.h"
#include "conversion/readers/table/table_vertex_source.h"
#include "conversion/text/text_file.h"

namespace pelmora {
namespace {

// What an input that cannot seek (a pipe) keeps of its beginning, to be read a second time by
// another reader once the window's check has refused it. The check needs eight lines; a text
// whose first lines pass this is read as the window reads it.
constexpr std::size_t kKeptForSecondReading = std::size_t{16} << 20;

// Lines already taken from a source, handed out again before the source's own.
class ReplayedLines : public LineSource {
 public:
  ReplayedLines(std::vector<std::u16string> first, LineSource& rest)
      : first_(std::move(first)), rest_(rest) {}

  bool Next(std::u16string_view& line) override {
    if (given_ < first_.size()) {
      line = first_[given_++];
      return true;
    }
    return rest_.Next(line);
  }
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override {
    if (given_ < first_.size()) {
      chunk.clear();
      return false;
    }
    return rest_.NextChunk(chunk, size_hint);
  }

 private:
  std::vector<std::u16string> first_;
  std::size_t given_ = 0;
  LineSource& rest_;
};

// A source that lends another one, owned elsewhere.
class BorrowedLines : public LineSource {
 public:
  explicit BorrowedLines(LineSource& lines) : lines_(lines) {}
  bool Next(std::u16string_view& line) override { return lines_.Next(line); }
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override {
    return lines_.NextChunk(chunk, size_hint);
  }

 private:
  LineSource& lines_;
};

// A table whose first line is too long to read: the table reader's error, at its first block.
class TooLongTable : public VertexSource {
 public:
  bool NextBlock(VertexBlock& block, std::size_t) override {
    block.Reset(VertexBlock::Kind::kDecimals);
    throw ETableError(texts::TableLineError(1, texts::kTableLineTooLong));
  }
  std::uint64_t LeftOut() const override { return 0; }
};

// The bytes the door looks at before a reader that reads from the first byte: enough for the
// longest signature of a format refused by name or as a table.
std::size_t RefusedSignatureSize() {
  std::size_t size = 0;
  for (const InputFormat& format : InputFormats()) {
    if (format.refusal != nullptr || format.table_refusal != nullptr) {
      size = std::max(size, format.signature.size());
    }
  }
  return size;
}

// Refuses a file that begins as a format refused by name does.
void RefuseByName(std::u16string_view first) {
  if (const InputFormat* refused = RefusedFormatOf(first)) {
    throw EFormatNotRead(std::u16string(*refused->refusal));
  }
}

// The bytes as the code units of a text, one each, for comparing with signatures.
std::u16string Widened(std::string_view bytes) {
  std::u16string text;
  for (char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
  return text;
}

// Whether a regular file, standing at its first byte, is a LAZ file (by the compression mark or
// the LASzip record among the records its first bytes hold); it stands there again after.
bool IsLaz(ReadOnlyFile& file) {
  constexpr std::size_t kLooked = std::size_t{64} << 10;
  if (!file.IsRegular()) return false;
  std::vector<char> header(kLooked);
  std::size_t got = 0;
  while (got < kLooked) {
    const std::size_t part = file.Read(header.data() + got, kLooked - got);
    if (part == 0) break;
    got += part;
  }
  const bool laz = LooksLikeLaz(reinterpret_cast<const std::uint8_t*>(header.data()), got);
  if (!file.Rewind()) return false;
  return laz;
}

// Whether a text's first line, blanks aside and in any case, is "ply": the line a PLY file
// begins with, as the window's check or the PLY reader takes it.
bool IsPlyLine(std::u16string_view line) {
  while (!line.empty() && (line.front() == u' ' || line.front() == u'\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == u' ' || line.back() == u'\t')) line.remove_suffix(1);
  return line.size() == 3 && (line[0] | 0x20) == u'p' && (line[1] | 0x20) == u'l' &&
         (line[2] | 0x20) == u'y';
}

bool BeginsWith(std::u16string_view line, std::string_view ascii) {
  if (ascii.empty()) return false;
  if (line.size() < ascii.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (line[i] != static_cast<unsigned char>(ascii[i])) return false;
  }
  return true;
}

}  // namespace

OpenedInput::OpenedInput(std::unique_ptr<ReadOnlyFile> file) : file_(std::move(file)) {}

OpenedInput::~OpenedInput() = default;

std::u16string OpenedInput::WholeText() { return LoadTextFile(*file_, code_page_); }

void OpenedInput::StreamText(const std::function<void(std::u16string_view piece)>& piece) {
  DecodeTextFile(*file_, code_page_, piece);
}

void OpenedInput::ObserveReading(std::function<void(std::uint64_t bytes_read)> observer) {
  file_->ObserveReads(std::move(observer));
}

std::unique_ptr<ReadOnlyFile> OpenedInput::TakeFile() {
  vertices_.reset();
  lines_.reset();
  text_.reset();
  return std::move(file_);
}

bool OpenedInput::ReadableAsAnyPly(std::uint64_t* declared_vertices) {
  if (!file_->IsRegular() || !file_->Rewind()) return false;
  return PlyFileReadable(*file_, declared_vertices);
}

void OpenedInput::ReadWith(Reading reading) {
  ReadOnlyFile& file = *file_;
  const InputFormat* format = FormatOf(reading);
  if (format == nullptr) format = FormatOf(Reading::kAnyPly);
  vertices_reading_ = format->reading;
  OpenedVertices opened = format->open(file);
  if (!opened.vertices) {  // the PLY reader's answer for a file whose first line is no "ply"
    refusal_ = file.Position() == 0 ? texts::kNotPlyEmpty : texts::kNotPlyFirstLine;
    return;
  }
  declared_vertices_ = opened.declared;
  vertices_ = std::move(opened.vertices);
}

void OpenedInput::RefuseLongFirstLine(Reading reading, std::u16string_view cut_line) {
  if (reading == Reading::kTable) {
    vertices_reading_ = Reading::kTable;
    vertices_ = std::make_unique<TooLongTable>();
    return;
  }
  // The PLY reader takes the line's one word "ply" before it finds the line too long.
  std::u16string_view word = cut_line;
  while (!word.empty() && (word.front() == u' ' || word.front() == u'\t')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == u' ' || word.back() == u'\t')) word.remove_suffix(1);
  if (word == u"ply") {
    throw EPlyError(texts::PlyHeaderLineError(1, texts::kPlyHeaderLineTooLong));
  }
  refusal_ = texts::kNotPlyFirstLine;
}

std::unique_ptr<OpenedInput> OpenInput(const std::string& path, Reading reading, int code_page) {
  return OpenInput(std::make_unique<ReadOnlyFile>(path), reading, code_page);
}

std::unique_ptr<OpenedInput> OpenInput(std::unique_ptr<ReadOnlyFile> opened, Reading reading,
                                       int code_page) {
  std::unique_ptr<OpenedInput> input(new OpenedInput(std::move(opened)));
  input->code_page_ = code_page;
  ReadOnlyFile& file = *input->file_;
  if (FormatOf(reading) != nullptr && reading != Reading::kAnyPly) {
    // Only the signature is looked at before the reader reads from the first byte.
    std::string signature(RefusedSignatureSize(), '\0');
    file.KeepBytesRead(signature.size());
    signature.resize(file.Read(signature.data(), signature.size()));
    const std::u16string first = Widened(signature);
    RefuseByName(first);
    const bool rewound = file.Rewind();
    file.ForgetKeptBytes();
    if (!rewound) return input;
    for (const InputFormat& format : InputFormats()) {
      if (reading != Reading::kTable || format.table_refusal == nullptr ||
          !BeginsWith(first, format.signature)) {
        continue;
      }
      // A LAS or E57 file's bytes are no table's words: its reader names a broken header (or a
      // LAZ file), and a sound file is refused by its format's name.
      input->ReadWith(format.reading);
      throw EFormatNotRead(std::u16string(*format.table_refusal));
    }
    input->ReadWith(reading);
    return input;
  }
  if (reading != Reading::kWindow) file.KeepBytesRead(kKeptForSecondReading);
  input->text_ = std::make_unique<TextFileLineSource>(file, code_page);
  if (reading == Reading::kWindow) {
    input->lines_ = std::make_unique<BorrowedLines>(*input->text_);
    return input;
  }

  // The window's check, line by line, stopping at the first line that refuses.
  std::vector<std::u16string> first;
  std::u16string_view line;
  bool refused = false;
  while (!refused && first.size() < kHeaderLineCount && input->text_->Next(line)) {
    refused = HeaderLineRefuses(first.size(), line);
    first.emplace_back(line);
  }
  refused = refused || first.size() < kHeaderLineCount;
  // Reading::kAny: the first line tells a PLY file (read as kAnyPly reads it) from the others.
  Reading second = Reading::kAnyPly;
  if (refused && reading == Reading::kAny) {
    const std::u16string_view first_line = first.empty() ? std::u16string_view() : first[0];
    RefuseByName(first_line);
    second = IsPlyLine(first_line) ? Reading::kAnyPly : Reading::kTable;
    for (const InputFormat& format : InputFormats()) {
      if (format.refusal == nullptr && BeginsWith(first_line, format.signature)) {
        second = format.reading;
        break;
      }
    }
  }
  // A text with a byte-order mark is never a PLY file's bytes: the window's reading stands, and
  // its run refuses it or converts it. So does a text the check accepts, and one whose
  // beginning was too long to keep for a second reading.
  const bool by_mark = second == Reading::kAnyPly && input->text_->DecodesByMark();
  const bool rewound = !refused || by_mark || file.Rewind();
  if (refused && !by_mark && !rewound && first.size() == 1 && FormatOf(second)->signature.empty()) {
    // A pipe whose first line alone passed what is kept: the second reader's answer is known
    // from the line's length and its first words, as it would give it from the first byte.
    file.ForgetKeptBytes();
    input->text_.reset();
    input->RefuseLongFirstLine(second, first[0]);
    return input;
  }
  if (!refused || by_mark || !rewound) {
    file.ForgetKeptBytes();
    input->lines_ = std::make_unique<ReplayedLines>(std::move(first), *input->text_);
    return input;
  }
  file.ForgetKeptBytes();
  input->lines_.reset();
  input->text_.reset();
  if (second == Reading::kLas && IsLaz(file)) second = Reading::kLaz;
  input->ReadWith(second);
  return input;
}

}  // namespace pelmora
