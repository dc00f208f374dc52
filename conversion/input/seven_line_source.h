// A reader's vertices as the window's text of them: the seven-line header of an ASCII cloud
// whose vertices have x, y and z, then one line "X Y Z" per vertex, each coordinate as the run
// reads it (a word of the file as it stands, a binary value as its shortest text). The window
// shows this text in its box, and the run makes the same drawing of it as of the reader.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/input/vertex_source.h"

namespace pelmora {

class SevenLineSource : public LineSource {
 public:
  // The header names `declared_vertices` vertices. `vertices` must outlive the source.
  SevenLineSource(VertexSource& vertices, std::uint64_t declared_vertices);

  // The lines; throws what the reader throws, after handing out the vertex lines before the
  // fault. With no vertex kept, one empty line follows the header, so that the text still has
  // the eight lines the window's check asks for and converts to the frame of an empty cloud.
  bool Next(std::u16string_view& line) override;

 private:
  VertexSource& vertices_;
  std::u16string header_[7];
  std::size_t header_given_ = 0;
  VertexBlock block_;
  std::size_t next_in_block_ = 0;
  bool any_vertex_ = false;
  bool ended_ = false;
  std::exception_ptr failure_;  // the reader's, once the vertices before it are handed out
  std::u16string line_;
};

// Appends the line "X Y Z" of vertex `vertex` of `block` to `out`.
void AppendVertexLine(const VertexBlock& block, std::size_t vertex, std::u16string& out);

}  // namespace pelmora
