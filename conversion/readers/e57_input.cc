/*
 * Lets the E57 reader stand behind the common VertexSource interface. OpenE57Input turns away a
 * file that is not regular or not opened by its path, opens an E57VertexSource on that path, adds
 * up the record counts of its scans and hands it over inside an E57Input. Opening and block reads
 * both go through AsFormatError, so an E57Error leaves either of them as an EE57Error.
 */
#include "conversion/readers/e57_input.h"

#include <memory>
#include <utility>

#include "conversion/messages/user_texts.h"
#include "conversion/readers/e57/e57_error.h"
#include "conversion/readers/e57/e57_vertex_source.h"

namespace pelmora {
namespace {

// Calls `read` with the E57 reader's faults raised as a format's.
template <class Read>
auto AsFormatError(Read read) {
  try {
    return read();
  } catch (const E57Error& error) {
    throw EE57Error(error.Message());
  }
}

class E57Input : public VertexSource {
 public:
  explicit E57Input(std::unique_ptr<E57VertexSource> source) : source_(std::move(source)) {}
  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override {
    return AsFormatError([&] { return source_->NextBlock(block, max_vertices); });
  }
  std::uint64_t LeftOut() const override { return source_->LeftOut(); }

 private:
  std::unique_ptr<E57VertexSource> source_;
};

}  // namespace

OpenedVertices OpenE57Input(const ReadOnlyFile& file) {
  if (!file.IsRegular() || !file.ByPath()) throw EE57Error(std::u16string(texts::kE57NotFromPipe));
  std::unique_ptr<E57VertexSource> source =
      AsFormatError([&] { return E57VertexSource::Open(file.Path()); });
  OpenedVertices opened;
  // Summed before the move below, which leaves `source` null.
  for (const E57Scan& scan : source->Scans()) opened.declared += scan.RecordCount;
  opened.vertices = std::make_unique<E57Input>(std::move(source));
  return opened;
}

}  // namespace pelmora
