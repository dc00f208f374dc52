/*
 * Rebuilds the point records of one LAZ chunk at a time, for both ways of storing them.
 * StartPointwise or StartLayered keeps the raw first point in raw_, makes fresh item decoders and
 * starts each on its own part of that point. Next then copies out the raw point once and decodes
 * every later record through DecodeFurther, where a null point14_ means a pointwise chunk. Faults
 * thrown by the arithmetic decoder are turned into ELazError here, because only this class knows
 * the chunk's number.
 */
#include "conversion/readers/laz/laz_chunk_decoder.h"

#include <algorithm>
#include <cstring>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_extra_bytes.h"
#include "conversion/readers/laz/laz_gps_time.h"
#include "conversion/readers/laz/laz_layered_items.h"
#include "conversion/readers/laz/laz_point10.h"
#include "conversion/readers/laz/laz_rgb.h"
#include "conversion/readers/laz/laz_texts.h"
#include "conversion/readers/laz/laz_wave_packet.h"

namespace pelmora {
namespace {

std::unique_ptr<LazPointwiseItem> MakePointwise(const LazItem& item) {
  switch (item.Type) {
    case LazItemType::kPoint10:
      return MakeLazPoint10(item.Version);
    case LazItemType::kGpsTime11:
      return MakeLazGpsTime11(item.Version);
    case LazItemType::kRgb12:
      return MakeLazRgb12(item.Version);
    case LazItemType::kWavePacket13:
      return MakeLazWavePacket13();
    default:
      return MakeLazExtraBytes(item.Version, item.Size);
  }
}

// There is no case for kPoint14: StartLayered makes item 0 itself and calls this from item 1 on.
std::unique_ptr<LazLayeredItem> MakeLayered(const LazItem& item) {
  switch (item.Type) {
    case LazItemType::kRgb14:
      return MakeLazRgb14(item.Version);
    case LazItemType::kRgbNir14:
      return MakeLazRgbNir14(item.Version);
    case LazItemType::kWavePacket14:
      return MakeLazWavePacket14(item.Version);
    default:
      return MakeLazExtraBytes14(item.Version, item.Size);
  }
}

// These counts must agree with what each item's Layers() returns: this sum sizes layers_, while
// StartLayered steps through it by Layers(). Extra bytes have a layer for each byte, so an item of
// 5 bytes adds 5.
std::size_t LayersOf(const LazItem& item) {
  switch (item.Type) {
    case LazItemType::kPoint14:
      return kLazPoint14Layers;
    case LazItemType::kRgbNir14:
      return 2;
    case LazItemType::kByte14:
      return item.Size;
    default:
      return 1;
  }
}

}  // namespace

// Holds a reference to the parameters, which must outlive the decoder. Items of 20, 8 and 6 bytes
// get the offsets 0, 20 and 28.
LazChunkDecoder::LazChunkDecoder(const LazParameters& parameters, std::size_t record_length)
    : parameters_(parameters), record_length_(record_length), raw_(record_length) {
  std::size_t offset = 0;
  for (const LazItem& item : parameters.Items) {
    item_offsets_.push_back(offset);
    offset += item.Size;
    layer_count_ += LayersOf(item);
  }
}

LazChunkDecoder::~LazChunkDecoder() = default;

void LazChunkDecoder::Fail(std::u16string_view problem) const {
  throw ELazError(texts::LazChunkError(chunk_, problem));
}

void LazChunkDecoder::StartPointwise(std::uint64_t chunk, std::uint64_t points, LazSource& source,
                                     std::uint64_t begin, std::uint64_t end) {
  // Set before anything can fail, so that Fail names this chunk and not the one before.
  chunk_ = chunk;
  left_ = points;
  first_ = true;
  // Sends DecodeFurther down the pointwise branch, even after a layered chunk.
  point14_.reset();
  feed_ = std::make_unique<LazSourceFeed>(source, begin, end);
  const std::uint8_t* at = nullptr;
  const std::uint8_t* block_end = nullptr;
  // The raw point goes to raw_, and the arithmetic stream starts right behind it, at the bytes
  // Take leaves in at and block_end.
  if (!feed_->Take(raw_.data(), record_length_, at, block_end)) Fail(texts::kLazStreamEndsEarly);
  try {
    decoder_.Start(at, block_end, feed_.get());
  } catch (const LazStreamFault&) {
    Fail(texts::kLazStreamEndsEarly);
  }
  pointwise_.clear();
  for (std::size_t i = 0; i < parameters_.Items.size(); ++i) {
    pointwise_.push_back(MakePointwise(parameters_.Items[i]));
    pointwise_.back()->Start(raw_.data() + item_offsets_[i]);
  }
}

std::size_t LazChunkDecoder::LayeredPreamble() const {
  // With 36-byte records and 10 layers this is 36 + 4 + 40 = 80 bytes.
  return record_length_ + 4 + 4 * layer_count_;
}

void LazChunkDecoder::StartLayered(std::uint64_t chunk, std::uint64_t points,
                                   const std::uint8_t* bytes, std::size_t size) {
  chunk_ = chunk;
  left_ = points;
  first_ = true;
  const std::size_t preamble = LayeredPreamble();
  // Must come before the reads below, which take the raw point, the point count and the layer
  // sizes without further checks.
  if (size < preamble) Fail(texts::kLazStreamEndsEarly);
  std::memcpy(raw_.data(), bytes, record_length_);
  const std::uint32_t stated = laz::Get32(bytes + record_length_);
  if (stated != points) Fail(texts::LazChunkPointCount(stated, points));
  layers_.assign(layer_count_, LazLayer{});
  std::uint64_t at = preamble;
  for (std::size_t i = 0; i < layer_count_; ++i) {
    const std::uint32_t layer_size = laz::Get32(bytes + record_length_ + 4 + 4 * i);
    // at never passes size, so the subtraction cannot wrap. After a preamble of 80, layers of 100
    // and 50 bytes start at 80 and 180.
    if (layer_size > size - at) Fail(texts::kLazLayersPastChunk);
    layers_[i] = LazLayer{bytes + at, layer_size};
    at += layer_size;
  }
  // The first layer drives every other one: without it no point after the first decodes.
  if (points > 1 && layers_[0].Size == 0) Fail(texts::kLazStreamDamaged);
  try {
    point14_ = MakeLazPoint14(parameters_.Items[0].Version);
    const unsigned context = point14_->Start(raw_.data(), layers_.data());
    layered_.clear();
    // The point item owns the first layers; the others take theirs in the order of the item list.
    std::size_t layer = kLazPoint14Layers;
    for (std::size_t i = 1; i < parameters_.Items.size(); ++i) {
      layered_.push_back(MakeLayered(parameters_.Items[i]));
      layered_.back()->Start(raw_.data() + item_offsets_[i], context, layers_.data() + layer);
      layer += layered_.back()->Layers();
    }
  } catch (const LazStreamFault&) {
    Fail(texts::kLazStreamEndsEarly);
  }
}

void LazChunkDecoder::DecodeFurther(std::uint8_t* record) {
  if (point14_ == nullptr) {
    // All items draw on the one decoder_, so they must decode in list order: each takes up the
    // stream where the one before stopped.
    for (std::size_t i = 0; i < pointwise_.size(); ++i) {
      pointwise_[i]->Decode(decoder_, record + item_offsets_[i]);
    }
    return;
  }
  // The point item goes first, as the context it returns is needed by the rest. layered_ leaves
  // out item 0, hence the offset of i + 1.
  const unsigned context = point14_->Decode(record);
  for (std::size_t i = 0; i < layered_.size(); ++i) {
    layered_[i]->Decode(record + item_offsets_[i + 1], context);
  }
}

void LazChunkDecoder::Next(std::uint8_t* record) {
  // Call only while PointsLeft() is above zero: left_ is unsigned and would wrap.
  --left_;
  if (first_) {
    first_ = false;
    std::memcpy(record, raw_.data(), record_length_);
    return;
  }
  try {
    DecodeFurther(record);
  } catch (const LazStreamFault& fault) {
    Fail(fault.What == LazStreamFault::Kind::kEndsEarly ? texts::kLazStreamEndsEarly
                                                        : texts::kLazStreamDamaged);
  }
}

void LazChunkDecoder::CheckPointwiseEnd(std::uint64_t size) const {
  // Holds only after the chunk's last record, since the decoder takes bytes as it goes.
  if (PointwiseBytesTaken() != size) Fail(texts::kLazChunkEndsElsewhere);
}

std::uint64_t LazChunkDecoder::PointwiseBytesTaken() const {
  return record_length_ + decoder_.BytesTaken();
}

std::vector<std::uint64_t> LazChunkDecoder::LayerBytesTaken() const {
  std::vector<std::uint64_t> taken;
  if (point14_) point14_->BytesTaken(taken);
  for (const auto& item : layered_) item->BytesTaken(taken);
  return taken;
}

}  // namespace pelmora
