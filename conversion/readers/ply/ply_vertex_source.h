// Any PLY file (version 1.0, ASCII or binary, any elements and properties) as the vertices a run
// reads: their x, y and z, in file order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "conversion/files/byte_stream.h"
#include "conversion/files/read_only_file.h"
#include "conversion/input/vertex_source.h"
#include "conversion/readers/ply/ply_body.h"
#include "conversion/readers/ply/ply_format.h"

namespace pelmora {

class PlyVertexSource : public VertexSource {
 public:
  // Reads the header of `file` from where it stands; the file must outlive the source. nullptr
  // when the file is no PLY file at all (its first line is not "ply"). Throws EPlyError for a
  // header that breaks the format, EFOpenError when the file cannot be read. The file is read
  // `block_size` bytes at a time; tests cut records and lines anywhere.
  static std::unique_ptr<PlyVertexSource> Open(
      ReadOnlyFile& file, std::size_t block_size = ByteStream::kDefaultBlockSize);
  // The same for the file at `path`, which the source opens (EFOpenError when it cannot).
  static std::unique_ptr<PlyVertexSource> Open(
      const std::string& path, std::size_t block_size = ByteStream::kDefaultBlockSize);

  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override {
    return body_->NextBlock(block, max_vertices);
  }
  std::uint64_t LeftOut() const override { return body_->LeftOut(); }
  // A PLY vertex's colour, from its properties red, green and blue (see PlyColourChannel).
  AttributeKinds Attributes() const override {
    AttributeKinds kinds;
    kinds.Colour = body_->TellsColour();
    return kinds;
  }
  void KeepAttributes() override { body_->KeepColour(); }

  // The vertices the header declares.
  std::uint64_t DeclaredVertices() const { return format_.Elements[format_.Vertex].Count; }

 private:
  PlyVertexSource(std::unique_ptr<ReadOnlyFile> owned, std::unique_ptr<ByteStream> stream,
                  PlyFormat format);

  std::unique_ptr<ReadOnlyFile> owned_;  // when the source opened the file itself
  std::unique_ptr<ByteStream> stream_;
  PlyFormat format_;
  std::unique_ptr<PlyBody> body_;
};

// Whether `file`, from where it stands, holds a PLY header that the source above reads. Its
// body is not read, only measured: a binary body of fixed-size records must fit in the file.
// Never throws.
bool PlyHeaderReadable(ReadOnlyFile& file);
bool PlyHeaderReadable(const std::string& path);

// Whether PlyVertexSource reads all of `file` (a regular file, from its start) without an error:
// the check above, and then a body of lists or ASCII words read through. Never throws.
// `declared_vertices`, when given, receives the vertex count of a readable file's header.
bool PlyFileReadable(ReadOnlyFile& file, std::uint64_t* declared_vertices = nullptr);

}  // namespace pelmora
