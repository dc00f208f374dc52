// An E57 file as the vertices a run reads: the points of every scan of its data3D, in file
// order, each in the file's coordinates (see e57_scan_points.h for their texts and the pose).
// The header, every page read (by its checksum) and the whole XML are checked when the file is
// opened, and each scan's section when its points are reached; points are read a packet at a
// time, so memory stays small however many the file holds. Records whose invalid state is not
// 0 are left out and counted, as are coordinates that are not finite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conversion/input/vertex_source.h"
#include "conversion/readers/e57/e57_file.h"
#include "conversion/readers/e57/e57_pages.h"
#include "conversion/readers/e57/e57_scan.h"
#include "conversion/readers/e57/e57_scan_points.h"

namespace pelmora {

class E57VertexSource : public VertexSource {
 public:
  // Opens the file at `path` and reads its header and XML. Throws E57Error for a file that is
  // no E57 file or breaks the format (with the problem in its message), EFOpenError when it
  // cannot be opened or read. The file is read `read_size` bytes at a time (rounded to whole
  // pages); tests cut it anywhere.
  static std::unique_ptr<E57VertexSource> Open(const std::string& path,
                                               std::size_t read_size = 64 * 1024);
  ~E57VertexSource() override;

  // Throws E57Error where a scan's points break the format.
  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override;
  std::uint64_t LeftOut() const override { return left_out_; }

  const std::vector<E57Scan>& Scans() const { return scans_; }

 private:
  E57VertexSource(const std::string& path, std::size_t read_size);

  E57File file_;
  E57Pages pages_;
  std::vector<E57Scan> scans_;
  std::size_t next_scan_ = 0;
  std::unique_ptr<E57ScanPoints> points_;  // of the scan being read
  std::uint64_t left_out_ = 0;
};

}  // namespace pelmora
