// One chunk of a LAZ file turned into uncompressed LAS point records, one at a time: the raw
// first point, then every further point from the chunk's stream (compressors 1 and 2) or its
// layers (compressor 3), item by item in the order of the item list. Chunks are independent:
// each starts with fresh models, so any chunk can be decoded on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "conversion/readers/laz/laz_item.h"
#include "conversion/readers/laz/laz_item_list.h"
#include "conversion/readers/laz/laz_point14.h"
#include "conversion/readers/laz/laz_source.h"

namespace pelmora {

class LazChunkDecoder {
 public:
  // For records of `record_length` bytes, which the items add up to (see ReadLaszipRecord).
  LazChunkDecoder(const LazParameters& parameters, std::size_t record_length);
  ~LazChunkDecoder();

  // Starts chunk number `chunk` (from 1, for messages) of `points` points (at least 1) of a
  // pointwise file, whose bytes begin at `begin` of `source` and lie before `end`.
  void StartPointwise(std::uint64_t chunk, std::uint64_t points, LazSource& source,
                      std::uint64_t begin, std::uint64_t end);
  // Starts a layered chunk whose `size` bytes are at `bytes`, which outlive the decoding.
  void StartLayered(std::uint64_t chunk, std::uint64_t points, const std::uint8_t* bytes,
                    std::size_t size);
  // Bytes before the layers of a layered chunk: its raw point, point count and layer sizes.
  std::size_t LayeredPreamble() const;

  // Writes the next record of the chunk to `record`. Throws ELazError where the chunk's data
  // ends early or is damaged.
  void Next(std::uint8_t* record);
  std::uint64_t PointsLeft() const { return left_; }

  // Throws ELazError unless the pointwise chunk just decoded took exactly `size` bytes, as every
  // writer ends its streams (and as the reference reader checks).
  void CheckPointwiseEnd(std::uint64_t size) const;

  // Bytes of the chunk its decoders took so far: for a pointwise chunk, from its first byte;
  // for a layered one, per layer in order.
  std::uint64_t PointwiseBytesTaken() const;
  std::vector<std::uint64_t> LayerBytesTaken() const;

 private:
  [[noreturn]] void Fail(std::u16string_view problem) const;
  void DecodeFurther(std::uint8_t* record);

  const LazParameters& parameters_;
  std::size_t record_length_;
  std::vector<std::size_t> item_offsets_;
  std::size_t layer_count_ = 0;
  std::uint64_t chunk_ = 0;
  std::uint64_t left_ = 0;
  bool first_ = false;
  std::vector<std::uint8_t> raw_;
  // Pointwise chunks.
  std::unique_ptr<LazSourceFeed> feed_;
  LazArithmeticDecoder decoder_;
  std::vector<std::unique_ptr<LazPointwiseItem>> pointwise_;
  // Layered chunks.
  std::unique_ptr<LazPoint14> point14_;
  std::vector<std::unique_ptr<LazLayeredItem>> layered_;
  std::vector<LazLayer> layers_;
};

}  // namespace pelmora
