// A LAZ file as the vertices a run reads: its points decoded chunk by chunk, chunks ahead on the
// run's workers, or on two threads of their own when no run lends them (see LazParallelReader),
// and made coordinates by the LAS reader's rule (see las_coordinate.h), so that a LAZ file and its
// LAS twin give the same vertices. The file must be a regular one: its chunk table lies at its
// end. Its faults are ELasError, as a LAS file's are.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "conversion/files/read_only_file.h"
#include "conversion/input/vertex_source.h"
#include "conversion/readers/las/las_coordinate.h"
#include "conversion/readers/laz/laz_file_source.h"
#include "conversion/readers/laz/laz_parallel_reader.h"

namespace pelmora {

class LazVertexSource : public VertexSource {
 public:
  // Reads the header, the LASzip record and the chunk table of `file`, which must outlive the
  // source. Throws ELasError for a file the LAZ decoder refuses, and EFOpenError or
  // EFileChanged when reading fails.
  static std::unique_ptr<LazVertexSource> Open(ReadOnlyFile& file);
  ~LazVertexSource() override;

  // Throws ELasError where a chunk is damaged or ends early.
  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override;
  std::uint64_t LeftOut() const override { return left_out_; }
  // The chunks ahead are decoded on the run's workers while it lends them.
  void UseWorkers(WorkerTasks* tasks) override { reader_->UseWorkers(tasks); }
  AttributeKinds Attributes() const override;
  void KeepAttributes() override { keep_attributes_ = true; }
  std::uint64_t DeclaredVertices() const { return reader_->Container().PointCount; }

 private:
  explicit LazVertexSource(ReadOnlyFile& file);
  void AddRecord(const std::uint8_t* record, VertexBlock& block);

  LazFileSource source_;
  std::unique_ptr<LazParallelReader> reader_;
  std::vector<LasAxis> axes_;
  VertexBlock::Kind kind_ = VertexBlock::Kind::kTexts;
  std::vector<std::uint8_t> records_;
  std::uint64_t left_out_ = 0;
  bool keep_attributes_ = false;
};

}  // namespace pelmora
