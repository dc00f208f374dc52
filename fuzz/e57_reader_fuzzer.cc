// Reading any bytes as an E57 file: see vertex_source_check.h. A changed byte would mostly be
// refused by its page's checksum, and a byte more or less by the file's or the XML's length:
// unless the first byte's lowest bit is set, the bytes are cut to whole pages, the header given
// their length and the XML's up to its last "</e57Root>", and every page its right checksum
// first, so that the changes reach the XML and the packets.
#include <cstdint>
#include <string>
#include <string_view>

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
    auto store = [&](std::size_t at, std::uint64_t value) {
      for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    store(16, bytes.size());
    std::string logical;
    for (std::size_t page = 0; page < bytes.size(); page += 1024) logical.append(bytes, page, 1020);
    std::uint64_t xml = 0;
    for (int i = 7; i >= 0; --i) xml = xml << 8 | static_cast<unsigned char>(bytes[24 + i]);
    xml = xml / 1024 * 1020 + xml % 1024;
    const std::size_t end = std::string_view(logical).rfind("</e57Root>");
    if (end != std::string_view::npos && end >= xml) store(32, end + 10 - xml);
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
