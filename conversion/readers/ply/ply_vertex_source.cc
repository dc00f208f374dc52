/*
 * Opens PLY files as vertex sources and tells beforehand whether one can be read. Both Open
 * overloads parse the header through a ByteStream, which the body reader then continues from, so
 * the header must be read first. The readability checks share CheckHeader, which compares a
 * fixed-size binary body with the file's size. PlyFileReadable goes on to read the vertices
 * through where that comparison cannot settle the answer.
 */
#include "conversion/readers/ply/ply_vertex_source.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace pelmora {
namespace {

std::unique_ptr<PlyVertexSource> NoSource() { return nullptr; }

// The bytes of a binary body whose records all have one size, or nullopt when some element
// holds a list (or the sum passes 2^64).
std::optional<std::uint64_t> FixedBodySize(const PlyFormat& format) {
  std::uint64_t total = 0;
  for (std::size_t e = 0; e < format.Elements.size(); ++e) {
    const PlyElement element = format.Elements[e];
    std::uint64_t record = 0;
    for (const PlyProperty& property : element.Properties) {
      if (property.IsList) return std::nullopt;
      // Three 4-byte floats and three 1-byte colours make a record of 15 bytes, so 1000 such
      // vertices add 15000 to the total.
      record += PlyScalarSize(property.Type);
    }
    // Dividing keeps the test itself from overflowing; an element without properties has a record
    // of 0, which must not be the divisor.
    if (record != 0 && element.Count > (UINT64_MAX - total) / record) return std::nullopt;
    total += element.Count * record;
  }
  return total;
}

}  // namespace

std::unique_ptr<PlyVertexSource> PlyVertexSource::Open(ReadOnlyFile& file, std::size_t block_size) {
  auto stream = std::make_unique<ByteStream>(file, block_size);
  std::optional<PlyFormat> format = ReadPlyHeader(*stream);
  if (!format) return NoSource();
  return std::unique_ptr<PlyVertexSource>(
      new PlyVertexSource(nullptr, std::move(stream), std::move(*format)));
}

std::unique_ptr<PlyVertexSource> PlyVertexSource::Open(const std::string& path,
                                                       std::size_t block_size) {
  auto file = std::make_unique<ReadOnlyFile>(path);
  // The stream refers to the file on the heap, whose address stays the same when its unique_ptr
  // moves into the source.
  auto stream = std::make_unique<ByteStream>(*file, block_size);
  std::optional<PlyFormat> format = ReadPlyHeader(*stream);
  if (!format) return NoSource();
  return std::unique_ptr<PlyVertexSource>(
      new PlyVertexSource(std::move(file), std::move(stream), std::move(*format)));
}

PlyVertexSource::PlyVertexSource(std::unique_ptr<ReadOnlyFile> owned,
                                 std::unique_ptr<ByteStream> stream, PlyFormat format)
    : owned_(std::move(owned)), stream_(std::move(stream)), format_(std::move(format)) {
  // Built from the members, since the parameters have been moved from by now.
  body_ = MakePlyBody(format_, *stream_);
}

namespace {

// PlyHeaderReadable's answer, and whether the body still needs reading to be sure.
struct HeaderAnswer {
  bool readable = false;
  bool body_unmeasured = false;
  std::uint64_t vertices = 0;  // the header's vertex count
};

HeaderAnswer CheckHeader(ReadOnlyFile& file) {
  try {
    ByteStream stream(file);
    const std::optional<PlyFormat> format = ReadPlyHeader(stream);
    if (!format) return {};
    const std::uint64_t vertices = format->Elements[format->Vertex].Count;
    // A binary body of fixed-size records that the file is too short for cannot be read.
    if (format->Encoding == PlyEncoding::kAscii || stream.FileSize() == 0) {
      return {true, true, vertices};
    }
    const std::optional<std::uint64_t> body = FixedBodySize(*format);
    if (!body) return {true, true, vertices};
    // Blocks read ahead of the header's end: with 4096 bytes read and 3896 still unconsumed, the
    // header took 200.
    const std::uint64_t header = stream.BytesRead() - stream.Available();
    // Extra bytes after the body are accepted; only a shortage refuses the file.
    return {stream.FileSize() - header >= *body, false, vertices};
  } catch (...) {
    return {};
  }
}

}  // namespace

bool PlyHeaderReadable(ReadOnlyFile& file) { return CheckHeader(file).readable; }

bool PlyFileReadable(ReadOnlyFile& file, std::uint64_t* declared_vertices) {
  const HeaderAnswer header = CheckHeader(file);
  // Set before the body is read, so a count can be given even when the result is false; it is 0
  // when CheckHeader fails.
  if (declared_vertices != nullptr) *declared_vertices = header.vertices;
  if (!header.readable || !header.body_unmeasured) return header.readable;
  try {
    // CheckHeader has already consumed bytes from the file, and Open reads from where it stands.
    if (!file.Rewind()) return false;
    const std::unique_ptr<PlyVertexSource> source = PlyVertexSource::Open(file);
    VertexBlock block;
    while (source && source->NextBlock(block, std::size_t{1} << 16)) {
    }
    return source != nullptr;
  } catch (...) {
    return false;
  }
}

bool PlyHeaderReadable(const std::string& path) {
  try {
    ReadOnlyFile file(path);
    return PlyHeaderReadable(file);
  } catch (...) {
    return false;
  }
}

}  // namespace pelmora
