// One turn of bench/e57_bench.sh: an E57 or LAS file read through its reader's vertex source
// directly (the E57 reader is not yet behind the input door), either drained block by block, the
// reader's work alone, or converted as pelmora-cli converts it by default (both flips and the
// mesh on, the pitch 50.0, on the cores the process may use) into the DXF named.
//
//   e57_vertex_bench read e57|las INPUT
//   e57_vertex_bench convert e57|las INPUT OUTPUT.dxf
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "conversion/readers/e57/e57_vertex_source.h"
#include "conversion/readers/las/las_vertex_source.h"
#include "conversion/run/conversion_run.h"

namespace {

std::unique_ptr<pelmora::VertexSource> Open(const std::string& format, const std::string& path) {
  if (format == "e57") return pelmora::E57VertexSource::Open(path);
  return pelmora::LasVertexSource::Open(path);
}

int Run(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string format = argc > 2 ? argv[2] : "";
  if (!((mode == "read" && argc == 4) || (mode == "convert" && argc == 5)) ||
      (format != "e57" && format != "las")) {
    std::fprintf(stderr,
                 "usage: e57_vertex_bench read e57|las INPUT\n"
                 "       e57_vertex_bench convert e57|las INPUT OUTPUT.dxf\n");
    return 2;
  }
  const std::unique_ptr<pelmora::VertexSource> vertices = Open(format, argv[3]);
  if (mode == "read") {
    pelmora::VertexBlock block;
    unsigned long long count = 0;
    while (vertices->NextBlock(block, 65536)) count += block.Count();
    std::printf("%llu vertices, %llu left out\n", count,
                static_cast<unsigned long long>(vertices->LeftOut()));
    return 0;
  }
  pelmora::ConversionOptions options;
  options.Process = pelmora::ProcessSettingsFromEnvironment();
  options.OutputPath = argv[4];
  const pelmora::ConversionOutcome outcome = pelmora::RunConversion(*vertices, options);
  if (outcome != pelmora::ConversionOutcome::kWritten) {
    std::fprintf(stderr, "e57_vertex_bench: the DXF was not written\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e57_vertex_bench: %s\n", e.what());
    return 1;
  }
}
