// Reading any bytes as an E57 file: see vertex_source_check.h. A changed byte would mostly be
// refused by its page's checksum, and a byte more or less by the file's length: unless the first
// byte's lowest bit is set, the bytes are cut to whole pages, the header given their length and
// every page its right checksum first, so that the changes reach the XML and the packets.
#include <string>

#include "conversion/readers/e57/e57_crc32c.h"
#include "conversion/readers/e57/e57_vertex_source.h"
#include "fuzz/vertex_source_check.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pelmora::fuzz::LimitFileSize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t first = pelmora::fuzz::TakeByte(data, size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if ((first & 1) == 0 && bytes.size() >= 1024) {
    bytes.resize(bytes.size() / 1024 * 1024);
    for (int i = 0; i < 8; ++i) bytes[16 + i] = static_cast<char>(std::uint64_t{bytes.size()} >> (8 * i));
    for (std::size_t page = 0; page + 1024 <= bytes.size(); page += 1024) {
      const std::uint32_t crc =
          pelmora::Crc32c(reinterpret_cast<const unsigned char*>(bytes.data() + page), 1020);
      for (int i = 0; i < 4; ++i) bytes[page + 1020 + i] = static_cast<char>(crc >> (24 - 8 * i));
    }
  }
  pelmora::fuzz::CheckReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                             "input.e57", [](const std::string& path, std::size_t block_size) {
                               return pelmora::E57VertexSource::Open(path, block_size);
                             });
  return 0;
}
