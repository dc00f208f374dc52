#include "conversion/readers/probe.h"

#include <memory>
#include <utility>

#include "conversion/input/header_check.h"
#include "conversion/readers/ply/ply_format.h"
#include "conversion/readers/table/table_vertex_source.h"

namespace pelmora {
namespace {

// The vertices a reader is asked for at once while the probe reads it through.
constexpr std::size_t kVerticesAtOnce = 8192;

void Observe(OpenedInput& input, const ProbeText& text) {
  if (!text.progress) return;
  const std::uint64_t size = input.Size();
  input.ObserveReading([&text, size](std::uint64_t read) { text.progress(read, size); });
}

// Whether the text's first lines pass the window's check, as far as they must be read.
bool FirstLinesAccepted(OpenedInput& input) {
  std::u16string_view line;
  std::size_t lines = 0;
  while (lines < kHeaderLineCount && input.Lines()->Next(line)) {
    if (HeaderLineRefuses(lines++, line)) return false;
  }
  return lines == kHeaderLineCount;
}

std::uint64_t ReadThrough(VertexSource& vertices) {
  VertexBlock block;
  std::uint64_t count = 0;
  while (vertices.NextBlock(block, kVerticesAtOnce)) count += block.Count();
  return count;
}

FileProbe Refused(std::u16string reason = {}) {
  FileProbe probe;
  probe.reason = std::move(reason);
  return probe;
}

FileProbe Found(Reading reading, std::uint64_t vertices,
                std::optional<HeaderExtents> extents = std::nullopt) {
  FileProbe probe;
  probe.kind = FileProbe::Kind::kFormat;
  probe.format = FormatOf(reading);
  probe.reading = reading;
  probe.vertices = vertices;
  probe.extents = extents;
  return probe;
}

// A file the window's check and the PLY check refuse, read by its content: a file whose first
// line is "ply" is refused, with the PLY reader's reason when `read_ply` and it has one; any other
// is what the reader of its format reads whole, or refused with that reader's reason (none for
// a text that is no table: it is no format's file).
FileProbe ByContent(const std::function<std::unique_ptr<OpenedInput>()>& open,
                    const ProbeText& text, bool read_ply) {
  try {
    std::unique_ptr<OpenedInput> input = open();
    Observe(*input, text);
    VertexSource* vertices = input->Vertices();
    if (vertices == nullptr) return Refused();
    const Reading reading = input->VerticesReading();
    if (reading == Reading::kAnyPly) {
      if (read_ply) ReadThrough(*vertices);
      return Refused();
    }
    const InputFormat* format = FormatOf(reading);
    std::optional<HeaderExtents> extents;
    if (format->extents != nullptr) extents = format->extents(*vertices);
    if (format->check_without_reading != nullptr && input->Size() > 0) {
      format->check_without_reading(*vertices, input->Size());
      return Found(reading, input->DeclaredVertices(), extents);
    }
    const std::uint64_t counted = ReadThrough(*vertices);
    return Found(reading, format->declares_count ? input->DeclaredVertices() : counted, extents);
  } catch (const EFormatError& error) {
    // A table is what any other text is read as: that it is none is no reason to name.
    if (dynamic_cast<const ETableError*>(&error) != nullptr) return Refused();
    return Refused(error.Message());
  }
}

// The formats' looks at a file the window's check refuses, `input` the window's reading of it.
FileProbe Formats(const std::string& path, int code_page, const ProbeText& text,
                  std::unique_ptr<OpenedInput> input) {
  std::uint64_t declared = 0;
  const bool ply = input->ReadableAsAnyPly(&declared);
  if (text.checkpoint) text.checkpoint();
  if (ply) return Found(Reading::kAnyPly, declared);

  std::unique_ptr<ReadOnlyFile> file = input->TakeFile();
  input.reset();
  if (file->IsRegular() && file->Rewind()) {
    // The same file from its start once more: by its content, the PLY reader's reason too.
    return ByContent([&] { return OpenInput(std::move(file), Reading::kAny, code_page); }, text,
                     true);
  }
  // A file that cannot be read again (a pipe by its name) is opened anew for each look.
  file.reset();
  try {
    std::unique_ptr<OpenedInput> ply = OpenInput(path, Reading::kAnyPly, code_page);
    Observe(*ply, text);
    if (VertexSource* vertices = ply->Vertices()) ReadThrough(*vertices);
  } catch (const EPlyError& error) {
    return Refused(error.Message());
  }
  return ByContent([&] { return OpenInput(path, Reading::kAny, code_page); }, text, false);
}

}  // namespace

FileProbe Probe(const std::string& path, int code_page, const ProbeText& text) {
  std::unique_ptr<OpenedInput> input = OpenInput(path, Reading::kWindow, code_page);
  Observe(*input, text);
  bool accepted = false;
  bool text_whole = true;
  if (text.accepted) {
    // A file of no size (a pipe) is read whole: it could not be read for its text again.
    const bool may_stop = text.refused && input->Size() > 0;
    struct TextRefused {};
    try {
      input->StreamText([&text, may_stop](std::u16string_view piece) {
        if (text.piece) text.piece(piece);
        if (may_stop && text.refused()) throw TextRefused();
      });
      accepted = text.accepted();
    } catch (const TextRefused&) {
      text_whole = false;
    }
  } else {
    accepted = FirstLinesAccepted(*input);
  }
  if (accepted) {
    FileProbe probe;
    probe.kind = FileProbe::Kind::kWindowText;
    return probe;
  }
  FileProbe probe = Formats(path, code_page, text, std::move(input));
  probe.text_whole = text_whole;
  return probe;
}

}  // namespace pelmora
