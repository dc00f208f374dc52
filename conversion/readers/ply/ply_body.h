// Reading a PLY body for its vertices, in file order: the elements before "vertex" are read
// past, the vertices are handed out a block at a time (an ASCII body's as the file's words, a
// binary body's as the file's records), and after the last vertex the rest is read past too, so
// that a body shorter than its header's counts is found. A vertex with a coordinate that is not
// finite is left out and counted.
#pragma once

#include <cstdint>
#include <memory>

#include "conversion/files/byte_stream.h"
#include "conversion/input/vertex_block.h"
#include "conversion/readers/ply/ply_format.h"

namespace pelmora {

class PlyBody {
 public:
  explicit PlyBody(const PlyFormat& format) : format_(format) {}
  virtual ~PlyBody() = default;

  // Fills `block` with the next kept vertices, at most `max_vertices` (at least 1) of them, and
  // returns true; false, the block empty, once the body has been read to its end. Throws
  // EPlyError naming where the body breaks the header (a word that is no number of its type, a
  // missing value, the file's early end), and EFOpenError when reading fails; `block` then holds
  // the kept vertices before the fault.
  bool NextBlock(VertexBlock& block, std::size_t max_vertices);
  // Vertices left out so far.
  std::uint64_t LeftOut() const { return left_out_; }
  // Whether the body can tell each vertex's colour (the format's red, green and blue), and from
  // the next block on, adds it to the block's Attributes.
  virtual bool TellsColour() const { return format_.HasColour; }
  virtual void KeepColour() { keep_colour_ = true; }

 protected:
  // What the blocks of this body hold.
  virtual VertexBlock::Kind Contents() const = 0;
  // Reads past every record of `element`, checking them as the encoding can.
  virtual void SkipElement(const PlyElement& element) = 0;
  // Reads up to `max_records` vertex records (at least 1) from number `vertex_read_` on, adding
  // those kept to `block`; advances `vertex_read_` and `left_out_` by each record it reads.
  virtual void ReadVertices(VertexBlock& block, std::uint64_t max_records) = 0;

  const PlyFormat& format_;
  std::uint64_t vertex_read_ = 0;  // vertex records read so far
  std::uint64_t left_out_ = 0;
  bool keep_colour_ = false;

 private:
  bool started_ = false;   // the elements before the vertices are read past
  bool finished_ = false;  // the elements after the vertices are read past
};

// An ASCII body: each record is one line (lines of blanks only are passed over), its words
// separated by blanks and tabs; x, y and z are the file's own words. Every word is checked.
std::unique_ptr<PlyBody> MakeAsciiPlyBody(const PlyFormat& format, ByteStream& stream);

// A binary body: records of one size are handed out as the file holds them; a vertex holding a
// list as its three values alone.
std::unique_ptr<PlyBody> MakeBinaryPlyBody(const PlyFormat& format, ByteStream& stream);

inline std::unique_ptr<PlyBody> MakePlyBody(const PlyFormat& format, ByteStream& stream) {
  return format.Encoding == PlyEncoding::kAscii ? MakeAsciiPlyBody(format, stream)
                                                : MakeBinaryPlyBody(format, stream);
}

}  // namespace pelmora
