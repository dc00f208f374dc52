// Reading any bytes as a LAS file: see vertex_source_check.h. The header is checked against the
// file's size before any point is read, so the seeds are whole small files whose fields the
// fuzzer changes.
#include "conversion/readers/las/las_vertex_source.h"
#include "fuzz/vertex_source_check.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pelmora::fuzz::LimitFileSize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelmora::fuzz::CheckReader(data, size, "input.las",
                             [](const std::string& path, std::size_t block_size) {
                               return pelmora::LasVertexSource::Open(path, block_size);
                             });
  return 0;
}
