/*
 * Holds the table of readable formats and the small adapters that give differently built readers
 * one function signature. A caller finds an entry by its Reading or walks the whole table, then
 * calls the entry's `open`. The optional `check_without_reading` and `extents` must be given the
 * vertices that the same entry's `open` made, because they cast them back to the concrete reader.
 * The table is constant and lives as long as the program, so pointers and spans into it stay
 * valid.
 */
#include "conversion/readers/input_formats.h"

#include "conversion/messages/user_texts.h"
#include "conversion/readers/e57_input.h"
#include "conversion/readers/las/las_vertex_source.h"
#include "conversion/readers/laz_vertex_source.h"
#include "conversion/readers/open_input.h"
#include "conversion/readers/ply/ply_vertex_source.h"
#include "conversion/readers/table/table_vertex_source.h"

namespace pelmora {
namespace {

// A null source, the sign that the file is not of the format, passes through as null vertices with
// a declared count of 0. The count is read before the move empties `source`.
template <class Source>
OpenedVertices WithDeclared(std::unique_ptr<Source> source) {
  OpenedVertices opened;
  if (source) opened.declared = source->DeclaredVertices();
  opened.vertices = std::move(source);
  return opened;
}

OpenedVertices OpenPly(ReadOnlyFile& file) { return WithDeclared(PlyVertexSource::Open(file)); }
// make_unique gives no null, so unlike WithDeclared this cannot answer "not of the format" with
// null vertices.
OpenedVertices OpenTable(ReadOnlyFile& file) {
  return {std::make_unique<TableVertexSource>(file), 0};
}
OpenedVertices OpenLas(ReadOnlyFile& file) { return WithDeclared(LasVertexSource::Open(file)); }
// The cast is unchecked: with vertices that OpenLas did not make, this and LasExtents would be
// undefined behaviour.
void CheckLasPoints(VertexSource& vertices, std::uint64_t size) {
  static_cast<LasVertexSource&>(vertices).CheckPointsFit(size);
}
HeaderExtents LasExtents(const VertexSource& vertices) {
  const LasHeader& header = static_cast<const LasVertexSource&>(vertices).Header();
  HeaderExtents extents;
  for (int axis = 0; axis < 3; ++axis) {
    extents.Min[axis] = header.Min[axis];
    extents.Max[axis] = header.Max[axis];
  }
  return extents;
}
OpenedVertices OpenLaz(ReadOnlyFile& file) { return WithDeclared(LazVertexSource::Open(file)); }
OpenedVertices OpenE57(ReadOnlyFile& file) { return OpenE57Input(file); }

// InputFormat keeps only a span of each of these arrays, so they must outlive kFormats' users;
// namespace scope gives them static storage.
constexpr std::string_view kPlyPatterns[] = {"*.ply"};
constexpr std::string_view kTablePatterns[] = {"*.xyz", "*.csv", "*.txt", "*.asc", "*.pts"};
constexpr std::string_view kLasPatterns[] = {"*.las"};
constexpr std::string_view kLazPatterns[] = {"*.laz"};
constexpr std::string_view kE57Patterns[] = {"*.e57"};

// A field an entry does not name takes its default from InputFormat: "ply" has an empty signature,
// and "laz" has neither a check without reading nor extents.
const InputFormat kFormats[] = {
    {.name = "ply",
     .reading = Reading::kAnyPly,
     .help = "any PLY file; --any-ply is the same",
     .patterns = kPlyPatterns,
     .dialog_filter = true,
     .question = &texts::kReadVerticesQuestion,
     .open = OpenPly},
    {.name = "table",
     .reading = Reading::kTable,
     .declares_count = false,
     .help = ".xyz, .txt, .csv, .asc, .pts: a point a line, x, y and z in the first columns or "
             "where a header line names them, split by blanks, commas or semicolons",
     .patterns = kTablePatterns,
     .dialog_filter = true,
     .question = &texts::kReadTableVerticesQuestion,
     .open = OpenTable},
    {.name = "las",
     .reading = Reading::kLas,
     .help = "LAS 1.0 to 1.4, uncompressed",
     .patterns = kLasPatterns,
     .dialog_filter = true,
     .signature = "LASF",
     .question = &texts::kReadLasVerticesQuestion,
     .table_refusal = &texts::kLasNotATable,
     .open = OpenLas,
     .check_without_reading = CheckLasPoints,
     .extents = LasExtents},
    // A LAZ file begins as a LAS file does; the door tells it by its compression. The window
    // loads it through the LAS file's question.
    {.name = "laz",
     .reading = Reading::kLaz,
     .help = "LAZ, compressed LAS, from a regular file",
     .patterns = kLazPatterns,
     .dialog_filter = true,
     .question = &texts::kReadLasVerticesQuestion,
     .open = OpenLaz},
    // Its reader reads the pages its XML points to, so the file must be a regular one.
    {.name = "e57",
     .reading = Reading::kE57,
     .help = "E57, every scan in the file's coordinates, from a regular file",
     .patterns = kE57Patterns,
     .dialog_filter = true,
     .signature = "ASTM-E57",
     .question = &texts::kReadE57VerticesQuestion,
     .table_refusal = &texts::kE57NotATable,
     .open = OpenE57},
};

// An empty `ascii` matches every text. The cast to unsigned char keeps a signature byte above 127
// from turning negative where char is signed: 0xE9 must compare as 233, not as -23.
bool BeginsWith(std::u16string_view text, std::string_view ascii) {
  if (text.size() < ascii.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (text[i] != static_cast<unsigned char>(ascii[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const InputFormat> InputFormats() { return kFormats; }

const InputFormat* FormatOf(Reading reading) {
  // An entry without a name is passed over, since its `reading` may be just the zero value and
  // could equal a real kind.
  for (const InputFormat& format : kFormats) {
    if (!format.name.empty() && format.reading == reading) return &format;
  }
  return nullptr;
}

const InputFormat* RefusedFormatOf(std::u16string_view first) {
  for (const InputFormat& format : kFormats) {
    // `refusal` is tested first because an empty signature matches any text; without that test the
    // "ply" entry would be returned for every file.
    if (format.refusal != nullptr && BeginsWith(first, format.signature)) return &format;
  }
  return nullptr;
}

std::u16string OpenDialogFilter(const InputFormat& format) {
  std::u16string filter;
  for (std::string_view pattern : format.patterns) {
    // The blank goes before each pattern but the first, so the table format gives "*.xyz *.csv
    // *.txt *.asc *.pts" with none at the end.
    if (!filter.empty()) filter += u' ';
    filter.append(pattern.begin(), pattern.end());
  }
  return filter;
}

}  // namespace pelmora
