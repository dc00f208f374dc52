// Where the decoder reads a LAZ file's bytes: anywhere in it, since the chunk table lies after
// the chunks and each layer of a chunk is a stream of its own. A file's bytes held in memory
// serve the tests and the fuzzer; a file on disk reads through the same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion/readers/laz/laz_arithmetic_decoder.h"

namespace pelmora {

class LazSource {
 public:
  virtual ~LazSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads the `size` bytes at `offset` into `out`; the caller keeps within Size().
  virtual void Read(std::uint64_t offset, std::uint8_t* out, std::size_t size) = 0;
};

class LazMemorySource : public LazSource {
 public:
  // The bytes must outlive the source.
  explicit LazMemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  void Read(std::uint64_t offset, std::uint8_t* out, std::size_t size) override;

 private:
  std::string_view bytes_;
};

// The bytes [begin, end) of a source as one stream, a block at a time.
class LazSourceFeed : public LazByteFeed {
 public:
  LazSourceFeed(LazSource& source, std::uint64_t begin, std::uint64_t end);
  bool Next(const std::uint8_t*& begin, const std::uint8_t*& end) override;

  // Copies the stream's next `size` bytes to `out`, keeping the rest of the current block at
  // [*begin, *end); false when the stream ends first.
  bool Take(std::uint8_t* out, std::size_t size, const std::uint8_t*& begin,
            const std::uint8_t*& end);

 private:
  LazSource& source_;
  std::uint64_t position_;
  std::uint64_t end_;
  std::vector<std::uint8_t> block_;
};

}  // namespace pelmora
