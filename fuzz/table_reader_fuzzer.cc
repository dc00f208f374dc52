// Reading any bytes as a text table of points: see vertex_source_check.h.
#include "conversion/readers/table/table_vertex_source.h"
#include "fuzz/vertex_source_check.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pelmora::fuzz::LimitFileSize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelmora::fuzz::CheckReader(
      data, size, "input.xyz", [](const std::string& path, std::size_t block_size) {
        return std::make_unique<pelmora::TableVertexSource>(path, block_size);
      });
  return 0;
}
