/*
 * Plays a block-wise vertex reader back as lines of text: seven prepared header lines, then one
 * line per vertex. Next refills its block once every vertex in it has been handed out, and
 * AppendVertexLine formats one vertex from whichever of the three block kinds the reader filled. A
 * reader's exception is held back until the vertices delivered with it are used up.
 */
#include "conversion/input/seven_line_source.h"

#include <exception>
#include <string_view>

#include "conversion/input/binary_value.h"
#include "conversion/numbers/coordinate_text.h"

namespace pelmora {
namespace {

// The vertices taken from the reader at once.
constexpr std::size_t kVerticesPerBlock = 4096;

// Going through unsigned char keeps a byte above 0x7F from being sign-extended into a unit such as
// 0xFFE9.
void AppendAscii(std::string_view text, std::u16string& out) {
  for (const char c : text) out.push_back(static_cast<unsigned char>(c));
}

}  // namespace

void AppendVertexLine(const VertexBlock& block, std::size_t vertex, std::u16string& out) {
  for (int axis = 0; axis < 3; ++axis) {
    if (axis > 0) out.push_back(u' ');
    if (block.Contents == VertexBlock::Kind::kTexts) {
      AppendAscii(block.Text(vertex, axis), out);
      continue;
    }
    char text[kMaxCoordinateText];
    ShortestTextParts parts;
    if (block.Contents == VertexBlock::Kind::kDecimals) {
      const ScaledDecimal value = block.Decimals[3 * vertex + static_cast<std::size_t>(axis)];
      AppendAscii(std::string_view(text, WriteFieldText(value, text, parts)), out);
      continue;
    }
    const RecordLayout& layout = block.Layout;
    // With 15-byte records and y at offset 4, the y of vertex 2 starts at byte 2 * 15 + 4 = 34.
    const char* value = block.Records.data() + vertex * layout.Size + layout.Offset[axis];
    const std::size_t length = WithValue(value, layout.Type[axis], layout.OtherByteOrder,
                                         [&](auto v) { return WriteFieldText(v, text, parts); });
    AppendAscii(std::string_view(text, length), out);
  }
}

SevenLineSource::SevenLineSource(VertexSource& vertices, std::uint64_t declared_vertices)
    : vertices_(vertices) {
  // The declared count is written as given; Next never compares it with the number of vertex lines
  // that follow.
  const std::string count = std::to_string(declared_vertices);
  header_[0] = u"ply";
  header_[1] = u"format ascii 1.0";
  header_[2] = u"element vertex " + std::u16string(count.begin(), count.end());
  header_[3] = u"property float x";
  header_[4] = u"property float y";
  header_[5] = u"property float z";
  header_[6] = u"end_header";
}

bool SevenLineSource::Next(std::u16string_view& line) {
  if (header_given_ < 7) {
    line = header_[header_given_++];
    return true;
  }
  if (ended_) return false;
  if (next_in_block_ == block_.Count()) {
    // next_in_block_ is not reset before this throw, so further calls throw the same exception
    // again.
    if (failure_) std::rethrow_exception(failure_);
    next_in_block_ = 0;
    bool more;
    try {
      more = vertices_.NextBlock(block_, kVerticesPerBlock);
    } catch (...) {
      // The vertices before the fault are handed out first.
      if (block_.Empty()) throw;
      failure_ = std::current_exception();
      // Lets the partial block pass as a normal one; the stored exception surfaces at the next
      // refill.
      more = true;
    }
    if (!more) {
      ended_ = true;
      if (any_vertex_) return false;
      line = std::u16string_view();
      return true;
    }
  }
  line_.clear();
  // Relies on a true result from NextBlock meaning at least one vertex, as the index is not
  // checked again here.
  AppendVertexLine(block_, next_in_block_++, line_);
  any_vertex_ = true;
  // The view points into line_, so it holds only until the next call rewrites that buffer.
  line = line_;
  return true;
}

}  // namespace pelmora
