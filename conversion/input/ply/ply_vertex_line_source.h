// Any PLY file as the lines a conversion run reads: the seven-line header of an ASCII cloud
// whose vertices have x, y and z, then one line "X Y Z" per vertex, in file order. So the run,
// its fields, flips, extents, frame and DXF are those of the window's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/input/ply/ply_body.h"
#include "conversion/input/ply/ply_byte_stream.h"
#include "conversion/input/ply/ply_format.h"

namespace pelmora {

class PlyVertexLineSource : public LineSource {
 public:
  // Opens `path` and reads its header. nullptr when the file is no PLY file at all (its first
  // line is not "ply"). Throws EPlyError for a header that breaks the format, EFOpenError when
  // the file cannot be opened or read. The file is read `block_size` bytes at a time; tests cut
  // records and lines anywhere.
  static std::unique_ptr<PlyVertexLineSource> Open(
      const std::string& path, std::size_t block_size = PlyByteStream::kDefaultBlockSize);

  // The lines; throws what the body throws (EPlyError, EFOpenError), after handing out the
  // vertex lines before the fault. A body with no vertex kept still yields one empty line, so
  // that the run writes the frame of an empty cloud.
  bool Next(std::u16string_view& line) override;
  // Vertex lines, each with its LF, about `size_hint` units of them. When the body throws here,
  // `chunk` holds the whole lines before the fault.
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override;
  // Binary vertices as the file holds them: turning values into text, the costly part, is then
  // done on the run's workers.
  bool NextRawChunk(std::string& raw, std::size_t size_hint) override;
  void ReadRawChunk(std::string_view raw, VertexLineReader& reader, PointExtents& extents,
                    DxfWriter& dxf) const override;

  // Vertices with a coordinate that is not finite, left out so far.
  std::uint64_t LeftOut() const { return body_->LeftOut(); }
  std::uint64_t FileSize() const { return stream_->FileSize(); }
  std::uint64_t BytesRead() const { return stream_->BytesRead(); }

 private:
  PlyVertexLineSource(std::unique_ptr<PlyByteStream> stream, PlyFormat format);

  std::unique_ptr<PlyByteStream> stream_;
  PlyFormat format_;
  std::unique_ptr<PlyBody> body_;
  std::u16string header_[7];
  std::size_t header_given_ = 0;
  bool any_vertex_ = false;
  bool ended_ = false;
  std::u16string line_;
};

// Whether `path` opens and holds a PLY header that the source above reads. Its body is not
// read, only measured: a binary body of fixed-size records must fit in the file. Never throws.
bool PlyHeaderReadable(const std::string& path);

}  // namespace pelmora
