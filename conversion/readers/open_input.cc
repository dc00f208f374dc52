#include "conversion/readers/open_input.h"

#include <utility>

#include "conversion/input/header_check.h"
#include "conversion/messages/user_texts.h"
#include "conversion/readers/ply/ply_vertex_source.h"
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

}  // namespace

OpenedInput::OpenedInput(std::unique_ptr<ReadOnlyFile> file) : file_(std::move(file)) {}

OpenedInput::~OpenedInput() = default;

std::u16string OpenedInput::WholeText() { return LoadTextFile(*file_, code_page_); }

bool OpenedInput::ReadableAsAnyPly() {
  if (!file_->IsRegular() || !file_->Rewind()) return false;
  return PlyFileReadable(*file_);
}

std::unique_ptr<OpenedInput> OpenInput(const std::string& path, Reading reading, int code_page) {
  return OpenInput(std::make_unique<ReadOnlyFile>(path), reading, code_page);
}

std::unique_ptr<OpenedInput> OpenInput(std::unique_ptr<ReadOnlyFile> opened, Reading reading,
                                       int code_page) {
  std::unique_ptr<OpenedInput> input(new OpenedInput(std::move(opened)));
  input->code_page_ = code_page;
  ReadOnlyFile& file = *input->file_;
  if (reading == Reading::kAnyPly) file.KeepBytesRead(kKeptForSecondReading);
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
  // A text with a byte-order mark is never a PLY file's bytes: the window's reading stands, and
  // its run refuses it or converts it. So does a text the check accepts, and one whose
  // beginning was too long to keep for a second reading.
  if (!refused || input->text_->DecodesByMark() || !file.Rewind()) {
    file.ForgetKeptBytes();
    input->lines_ = std::make_unique<ReplayedLines>(std::move(first), *input->text_);
    return input;
  }
  input->lines_.reset();
  input->text_.reset();
  std::unique_ptr<PlyVertexSource> ply = PlyVertexSource::Open(file);
  if (ply) {
    input->declared_vertices_ = ply->DeclaredVertices();
    input->vertices_ = std::move(ply);
  } else {
    input->refusal_ = file.Position() == 0 ? texts::kNotPlyEmpty : texts::kNotPlyFirstLine;
  }
  return input;
}

}  // namespace pelmora
