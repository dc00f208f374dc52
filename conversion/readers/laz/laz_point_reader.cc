/*
 * Hands out point records in file order across chunk borders. Read wraps ReadInto, which opens a
 * chunk with StartChunk when none is open, decodes its records and closes it with FinishChunk.
 * next_chunk_ carries the position from one chunk to the next: it comes from the chunk table, from
 * the layer sizes or, for pointwise chunks without a table, from the bytes the decoder took. The
 * chunks therefore have to be decoded in order.
 */
#include "conversion/readers/laz/laz_point_reader.h"

#include <algorithm>
#include <utility>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_texts.h"

namespace pelmora {

// Members are initialised in the order the class declares them, so container_ has to stay before
// table_ and decoder_, which read it.
LazPointReader::LazPointReader(LazSource& source)
    : source_(source),
      container_(ReadLazContainer(source)),
      table_(ReadLazChunkTable(source, container_)),
      decoder_(container_.Parameters, container_.RecordLength),
      next_chunk_(table_.FirstChunk) {}

void LazPointReader::StartChunk() {
  const std::uint64_t number = chunk_ + 1;
  const std::uint64_t left = container_.PointCount - read_;
  std::uint64_t points;
  std::uint64_t end;
  if (table_.Present) {
    const LazChunkEntry& entry = table_.Chunks[static_cast<std::size_t>(chunk_)];
    points = entry.Points;
    end = next_chunk_ + entry.Bytes;
  } else {
    // Without a table a kPointwise file is one chunk of all the points left; otherwise chunks hold
    // ChunkSize points and the last one the rest: 250 points at 100 give 100, 100 and 50.
    const bool pointwise = container_.Parameters.Compressor == LazCompressor::kPointwise;
    points = pointwise ? left : std::min<std::uint64_t>(left, container_.Parameters.ChunkSize);
    end = table_.ChunksEnd;
  }
  chunk_begin_ = next_chunk_;
  ++chunk_;
  // An empty chunk leaves in_chunk_ false; chunk_ has already moved on, so ReadInto goes to the
  // next one.
  if (points == 0) {
    next_chunk_ = end;
    return;
  }
  if (chunk_begin_ > end || end > source_.Size()) {
    throw ELazError(texts::LazChunkError(number, texts::kLazStreamEndsEarly));
  }
  if (container_.Parameters.Compressor != LazCompressor::kLayeredChunked) {
    decoder_.StartPointwise(number, points, source_, chunk_begin_, end);
  } else {
    std::uint64_t size = end - chunk_begin_;
    if (!table_.Present) {
      // Without a table the chunk's size is what its layer sizes add up to.
      const std::size_t preamble = decoder_.LayeredPreamble();
      if (size < preamble)
        throw ELazError(texts::LazChunkError(number, texts::kLazStreamEndsEarly));
      chunk_bytes_.resize(preamble);
      source_.Read(chunk_begin_, chunk_bytes_.data(), preamble);
      std::uint64_t total = preamble;
      // The sizes lie after the raw first point and 4 more bytes, so from byte 34 for 30-byte
      // records. The 64-bit total keeps the sum of 32-bit sizes from wrapping.
      for (std::size_t at = container_.RecordLength + 4; at < preamble; at += 4) {
        total += laz::Get32(chunk_bytes_.data() + at);
      }
      if (total > size) throw ELazError(texts::LazChunkError(number, texts::kLazLayersPastChunk));
      size = total;
    }
    chunk_bytes_.resize(static_cast<std::size_t>(size));
    source_.Read(chunk_begin_, chunk_bytes_.data(), chunk_bytes_.size());
    decoder_.StartLayered(number, points, chunk_bytes_.data(), chunk_bytes_.size());
    next_chunk_ = chunk_begin_ + size;
  }
  if (table_.Present) next_chunk_ = end;
  in_chunk_ = true;
}

void LazPointReader::FinishChunk() {
  in_chunk_ = false;
  // A layered chunk's size is its layers'; a stream that would read past its layer has been
  // refused as ending early.
  if (container_.Parameters.Compressor == LazCompressor::kLayeredChunked) return;
  // StartChunk has set next_chunk_ to the table's end of this chunk, so the difference is the size
  // the table states.
  if (table_.Present) {
    decoder_.CheckPointwiseEnd(next_chunk_ - chunk_begin_);
    return;
  }
  next_chunk_ = chunk_begin_ + decoder_.PointwiseBytesTaken();
}

std::size_t LazPointReader::Read(std::uint8_t* out, std::size_t count) {
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  std::size_t done = 0;
  try {
    ReadInto(out, count, done);
  } catch (const ELazError&) {
    // The records before the fault are handed out first.
    if (done == 0) throw;
    pending_ = std::current_exception();
  }
  return done;
}

// `done` is a reference and rises after each record, so Read knows the count even when a later
// record throws.
void LazPointReader::ReadInto(std::uint8_t* out, std::size_t count, std::size_t& done) {
  while (done < count && read_ < container_.PointCount) {
    if (!in_chunk_) {
      if (table_.Present && chunk_ >= table_.Chunks.size()) break;
      StartChunk();
      if (!in_chunk_) continue;
    }
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(decoder_.PointsLeft(), count - done));
    for (std::size_t i = 0; i < n; ++i) {
      decoder_.Next(out + done * container_.RecordLength);
      ++done;
      ++read_;
    }
    if (decoder_.PointsLeft() == 0) FinishChunk();
  }
}

}  // namespace pelmora
