/*
 * Walks the scans of an E57 file and hands out their points in blocks. Opening reads the header,
 * then the scan list that depends on it. NextBlock keeps one E57ScanPoints at a time, moves on
 * when that is done, and passes it the running count of records left out.
 */
#include "conversion/readers/e57/e57_vertex_source.h"

#include <algorithm>

#include "conversion/readers/e57/e57_file_header.h"
#include "conversion/readers/e57/e57_scans.h"

namespace pelmora {

std::unique_ptr<E57VertexSource> E57VertexSource::Open(const std::string& path,
                                                       std::size_t read_size) {
  return std::unique_ptr<E57VertexSource>(new E57VertexSource(path, read_size));
}

// At least one page at a time: a read_size of 100 divides to 0.
E57VertexSource::E57VertexSource(const std::string& path, std::size_t read_size)
    : file_(path), pages_(file_, std::max<std::size_t>(read_size / kE57PageSize, 1)) {
  const E57FileHeader header = ReadE57FileHeader(file_, pages_);
  scans_ = ReadE57Scans(pages_, header, read_size);
}

E57VertexSource::~E57VertexSource() = default;

bool E57VertexSource::NextBlock(VertexBlock& block, std::size_t max_vertices) {
  block.Reset(VertexBlock::Kind::kTexts);
  // A scan's points are a block of their own; a run of records all left out reads on.
  while (block.Empty()) {
    if (!points_ || points_->Done()) {
      points_.reset();
      while (next_scan_ < scans_.size() && scans_[next_scan_].RecordCount == 0) ++next_scan_;
      if (next_scan_ == scans_.size()) return false;
      // The number is the scan's place in the file, so skipped scans without records still count.
      points_ = std::make_unique<E57ScanPoints>(pages_, scans_[next_scan_], next_scan_ + 1);
      ++next_scan_;
    }
    block.Reset(points_->BlockKind());
    if (block.Contents == VertexBlock::Kind::kRecords) block.Layout = E57ScanPoints::DoublesLayout();
    // A max_vertices of 0 counts as 1, or this loop would never fill the block.
    while (!points_->Done() && block.Count() < std::max<std::size_t>(max_vertices, 1)) {
      points_->Read(std::max<std::size_t>(max_vertices, 1) - block.Count(), block, left_out_);
    }
  }
  return true;
}

}  // namespace pelmora
