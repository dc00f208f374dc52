// Decoding any bytes as a LAZ file: the decoder ends with every record or an ELazError, never
// a crash, a hang or memory beyond what the file's size allows; and it gives the same records
// (when it reads them all) or the same error whether it is asked for one record at a time or
// for many, and whether its chunks are decoded ahead on other threads or not. The seeds are
// whole small files of each point format, most of them the first points of a test file's
// first chunk without a chunk table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_parallel_reader.h"

namespace {

struct Decoded {
  std::string records;
  std::string error;
  bool operator==(const Decoded&) const = default;
};

// At most this many bytes of records are asked for at once.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

Decoded Decode(std::string_view bytes, bool one_at_a_time, unsigned ahead) {
  Decoded result;
  try {
    pelmora::LazMemorySource source(bytes);
    pelmora::LazParallelReader reader(source, ahead);
    const std::size_t length = reader.Container().RecordLength;
    const std::size_t count = one_at_a_time ? 1 : std::max<std::size_t>(kBlockBytes / length, 1);
    std::vector<std::uint8_t> block(count * length);
    for (;;) {
      const std::size_t got = reader.Read(block.data(), count);
      if (got == 0) break;
      // Keep only the beginning: what matters is that both ways agree.
      if (result.records.size() < kBlockBytes) {
        result.records.append(reinterpret_cast<const char*>(block.data()), got * length);
      }
    }
  } catch (const pelmora::ELazError& error) {
    result.error = error.what();
    if (result.error.empty()) std::abort();
    // The records of the block that failed are not handed out.
    result.records.clear();
  }
  result.records.resize(std::min(result.records.size(), kBlockBytes));
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Decoded whole = Decode(bytes, false, 0);
  if (!(Decode(bytes, true, 0) == whole) || !(Decode(bytes, false, 2) == whole)) std::abort();
  return 0;
}
