// Reading a PLY body for its vertices, in file order: the elements before "vertex" are read
// past, each vertex hands out the texts of its x, y and z, and after the last vertex the rest
// is read past too, so that a body shorter than its header's counts is found. A vertex with a
// coordinate that is not finite is left out and counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/input/ply/ply_byte_stream.h"
#include "conversion/input/ply/ply_format.h"

namespace pelmora {

class DxfWriter;
class VertexLineReader;
struct PointExtents;

class PlyBody {
 public:
  explicit PlyBody(const PlyFormat& format) : format_(format) {}
  virtual ~PlyBody() = default;
  // Sets `xyz` to the next kept vertex's texts, valid until the next call, and returns true;
  // false once the body has been read to its end. Throws EPlyError naming where the body breaks
  // the header (a word that is no number of its type, a missing value, the file's early end),
  // and EFOpenError when reading fails.
  bool NextVertex(std::string_view (&xyz)[3]);
  // Vertices left out so far.
  std::uint64_t LeftOut() const { return left_out_; }

  // For lines made on other threads: moves up to `max_vertices` whole vertex records, as the
  // file holds them, into `raw` and returns how many. 0 when the next vertices cannot be handed
  // out so (an ASCII body, a vertex with a list, vertices not yet reached or all taken, the file
  // ending inside the next record); NextVertex then takes them.
  virtual std::size_t TakeRawVertices(std::string& raw, std::size_t max_vertices) {
    (void)max_vertices;
    raw.clear();
    return 0;
  }
  // Reads the vertices of `raw` as `reader` reads their lines "X Y Z", adding the POINTs of those
  // kept to `dxf` and their values to `extents`, and counts those left out. Safe on several
  // threads at once (each with its own reader), and beside the calls above.
  virtual void ReadRawVertices(std::string_view raw, VertexLineReader& reader,
                               PointExtents& extents, DxfWriter& dxf) const {
    (void)raw;
    (void)reader;
    (void)extents;
    (void)dxf;
  }

 protected:
  // Reads past every record of `element`, checking them as the encoding can.
  virtual void SkipElement(const PlyElement& element) = 0;
  // Reads vertex number `vertex_read_`, setting `xyz` to its texts; false when a coordinate is
  // not finite.
  virtual bool ReadVertex(std::string_view (&xyz)[3]) = 0;

  const PlyFormat& format_;
  std::uint64_t vertex_read_ = 0;  // vertex records read or taken so far
  bool started_ = false;           // the elements before the vertices are read past
  mutable std::atomic<std::uint64_t> left_out_{0};

 private:
  bool finished_ = false;  // the elements after the vertices are read past
};

// Appends "X Y Z" (texts of ASCII characters only) to `out`.
inline void AppendVertexLine(const std::string_view (&xyz)[3], std::u16string& out) {
  const std::size_t start = out.size();
  out.resize(start + xyz[0].size() + xyz[1].size() + xyz[2].size() + 2);
  char16_t* p = out.data() + start;
  for (int axis = 0; axis < 3; ++axis) {
    if (axis > 0) *p++ = u' ';
    for (const char c : xyz[axis]) *p++ = static_cast<unsigned char>(c);
  }
}

// An ASCII body: each record is one line (lines of blanks only are passed over), its words
// separated by blanks and tabs; x, y and z are the file's own words. Every word is checked.
std::unique_ptr<PlyBody> MakeAsciiPlyBody(const PlyFormat& format, PlyByteStream& stream);

// A binary body: values decoded with their type and byte order; integers become decimal text,
// floats the shortest text that reads back to the same float or double.
std::unique_ptr<PlyBody> MakeBinaryPlyBody(const PlyFormat& format, PlyByteStream& stream);

inline std::unique_ptr<PlyBody> MakePlyBody(const PlyFormat& format, PlyByteStream& stream) {
  return format.Encoding == PlyEncoding::kAscii ? MakeAsciiPlyBody(format, stream)
                                                : MakeBinaryPlyBody(format, stream);
}

}  // namespace pelmora
