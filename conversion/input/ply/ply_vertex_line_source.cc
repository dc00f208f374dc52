#include "conversion/input/ply/ply_vertex_line_source.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace pelmora {

std::unique_ptr<PlyVertexLineSource> PlyVertexLineSource::Open(const std::string& path,
                                                               std::size_t block_size) {
  auto stream = std::make_unique<PlyByteStream>(path, block_size);
  std::optional<PlyFormat> format = ReadPlyHeader(*stream);
  if (!format) return nullptr;
  return std::unique_ptr<PlyVertexLineSource>(
      new PlyVertexLineSource(std::move(stream), std::move(*format)));
}

PlyVertexLineSource::PlyVertexLineSource(std::unique_ptr<PlyByteStream> stream, PlyFormat format)
    : stream_(std::move(stream)), format_(std::move(format)) {
  body_ = MakePlyBody(format_, *stream_);
  const std::string count = std::to_string(format_.Elements[format_.Vertex].Count);
  header_[0] = u"ply";
  header_[1] = u"format ascii 1.0";
  header_[2] = u"element vertex " + std::u16string(count.begin(), count.end());
  header_[3] = u"property float x";
  header_[4] = u"property float y";
  header_[5] = u"property float z";
  header_[6] = u"end_header";
}

bool PlyVertexLineSource::Next(std::u16string_view& line) {
  if (header_given_ < 7) {
    line = header_[header_given_++];
    return true;
  }
  if (ended_) return false;
  std::string_view xyz[3];
  if (body_->NextVertex(xyz)) {
    line_.clear();
    AppendVertexLine(xyz, line_);
    any_vertex_ = true;
    line = line_;
    return true;
  }
  ended_ = true;
  if (any_vertex_) return false;
  line = std::u16string_view();
  return true;
}

bool PlyVertexLineSource::NextChunk(std::u16string& chunk, std::size_t size_hint) {
  chunk.clear();
  // The header, and the empty line of a cloud with no vertex, are Next's to hand out.
  if (header_given_ < 7 || !any_vertex_ || ended_) return false;
  std::string_view xyz[3];
  while (chunk.size() < size_hint) {
    if (!body_->NextVertex(xyz)) {
      ended_ = true;
      break;
    }
    AppendVertexLine(xyz, chunk);
    chunk.push_back(u'\n');
  }
  return !chunk.empty();
}

bool PlyVertexLineSource::NextRawChunk(std::string& raw, std::size_t size_hint) {
  raw.clear();
  if (header_given_ < 7 || !any_vertex_ || ended_) return false;
  // A vertex line from a binary body takes some thirty units.
  return body_->TakeRawVertices(raw, size_hint / 32 + 1) > 0;
}

void PlyVertexLineSource::ReadRawChunk(std::string_view raw, VertexLineReader& reader,
                                       PointExtents& extents, DxfWriter& dxf) const {
  body_->ReadRawVertices(raw, reader, extents, dxf);
}

namespace {

// The bytes of a binary body whose records all have one size, or nullopt when some element
// holds a list (or the sum passes 2^64).
std::optional<std::uint64_t> FixedBodySize(const PlyFormat& format) {
  std::uint64_t total = 0;
  for (const PlyElement& element : format.Elements) {
    std::uint64_t record = 0;
    for (const PlyProperty& property : element.Properties) {
      if (property.IsList) return std::nullopt;
      record += PlyScalarSize(property.Type);
    }
    if (record != 0 && element.Count > (UINT64_MAX - total) / record) return std::nullopt;
    total += element.Count * record;
  }
  return total;
}

}  // namespace

bool PlyHeaderReadable(const std::string& path) {
  try {
    PlyByteStream stream(path);
    const std::optional<PlyFormat> format = ReadPlyHeader(stream);
    if (!format) return false;
    // A binary body of fixed-size records that the file is too short for cannot be read.
    if (format->Encoding == PlyEncoding::kAscii || stream.FileSize() == 0) return true;
    const std::optional<std::uint64_t> body = FixedBodySize(*format);
    const std::uint64_t header = stream.BytesRead() - stream.Available();
    return !body || stream.FileSize() - header >= *body;
  } catch (...) {
    return false;
  }
}

}  // namespace pelmora
