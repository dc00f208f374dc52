/*
 * Builds a LAZ file in memory from the compressed chunks of another without recompressing a point,
 * and turns such a file into uncompressed LAS. RepeatedChunks copies chunk bytes and passes the
 * point count and byte size of each copy to TableEncoder, whose models adapt with every symbol, so
 * entries must be encoded in file order and Finish called once, after the last. LasTwin decodes
 * the points through LazPointReader and edits a copy of the header and records to describe plain
 * LAS.
 */
#include "bench/laz_repeated_chunks.h"

#include <cstdint>
#include <cstring>

#include "conversion/readers/laz/laz_point_reader.h"

namespace pelmora {
namespace {

// An arithmetic encoder of the chunk table's one integer compressor: the mirror of the decoder,
// enough to write a table the decoder reads back.
class TableEncoder {
 public:
  // Encodes `value` after `prediction` in `context` (0 or 1) of a 32-bit compressor.
  void Compress(std::int32_t prediction, std::int32_t value, unsigned context) {
    const std::int32_t c = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) -
                                                     static_cast<std::uint32_t>(prediction));
    if (c == 0 || c == 1) {
      EncodeSymbol(k_models_[context], 0);
      EncodeBit(zero_model_, static_cast<unsigned>(c));
      return;
    }
    const std::uint32_t magnitude =
        c > 0 ? static_cast<std::uint32_t>(c) - 1 : static_cast<std::uint32_t>(-c);
    // k is the bit length of the magnitude: a difference of 5 gives magnitude 4 and k = 3, and -5
    // gives magnitude 5 and also k = 3.
    unsigned k = 0;
    while ((magnitude >> k) != 0) ++k;
    // Folds both signs into 0 to 2^k - 1, negatives in the lower half: with k = 3, 5 becomes 4 and
    // -5 becomes -5 + 7 = 2.
    const std::uint32_t v =
        c > 0 ? static_cast<std::uint32_t>(c) - 1 : static_cast<std::uint32_t>(c + ((1 << k) - 1));
    EncodeSymbol(k_models_[context], k);
    if (k <= 8) {
      EncodeSymbol(correctors_[k - 1], v);
    } else {
      // Only the top 8 bits are modelled and the rest go raw: 50000 after 0 gives v = 49999 and k
      // = 16, sent as symbol 195 and raw 79.
      EncodeSymbol(correctors_[k - 1], v >> (k - 8));
      EncodeRaw(v & ((1u << (k - 8)) - 1), k - 8);
    }
  }

  // The stream's bytes, with the whole of the final state written out.
  std::string Finish() {
    for (int i = 0; i < 4; ++i) {
      bytes_.push_back(static_cast<char>(base_ >> 24));
      base_ <<= 8;
    }
    return bytes_;
  }

 private:
  struct Model {
    explicit Model(std::uint32_t n) : counts(n, 1), cumulative(n), cycle(n) {
      Update();
      cycle = countdown = (n + 6) >> 1;
    }
    void Update() {
      const std::uint32_t n = static_cast<std::uint32_t>(counts.size());
      // The cycle is the number of symbols counted since the last update, so the total matches the
      // sum of the counts without adding them up.
      total += cycle;
      if (total > 32768) {
        total = 0;
        // Rounding up keeps every count at 1 or more, so no symbol loses its share of the range.
        for (auto& count : counts) total += (count = (count + 1) >> 1);
      }
      const std::uint32_t scale = 0x80000000u / total;
      std::uint32_t sum = 0;
      for (std::uint32_t k = 0; k < n; ++k) {
        cumulative[k] = (scale * sum) >> 16;
        sum += counts[k];
      }
      cycle = std::min((5 * cycle) >> 2, (n + 6) * 8);
      countdown = cycle;
    }
    std::vector<std::uint32_t> counts, cumulative;
    std::uint32_t total = 0, cycle, countdown = 0;
  };
  struct BitModel {
    std::uint32_t zeros = 1, total = 2, p0 = 4096, cycle = 4, countdown = 4;
  };

  void Carry() {
    // The overflow belongs to bytes already written: 12 FF FF becomes 13 00 00.
    std::size_t i = bytes_.size();
    while (i > 0 && static_cast<unsigned char>(bytes_[i - 1]) == 0xFF) bytes_[--i] = 0;
    if (i > 0) ++bytes_[i - 1];
  }
  void Add(std::uint32_t x) {
    const std::uint32_t before = base_;
    base_ += x;
    if (base_ < before) Carry();
  }
  void Renormalise() {
    // Keeps the length at 2^24 or more, so the shifts by 15, 13 and at most 19 bits never leave a
    // zero step.
    while (length_ < (1u << 24)) {
      bytes_.push_back(static_cast<char>(base_ >> 24));
      base_ <<= 8;
      length_ <<= 8;
    }
  }
  void EncodeSymbol(Model& m, std::uint32_t s) {
    const std::uint32_t unit = length_ >> 15;
    const std::uint32_t x = m.cumulative[s] * unit;
    // The last symbol runs to the end of the interval and takes what the division rounded off.
    const std::uint32_t y = s + 1 == m.counts.size() ? length_ : m.cumulative[s + 1] * unit;
    Add(x);
    length_ = y - x;
    Renormalise();
    ++m.counts[s];
    if (--m.countdown == 0) m.Update();
  }
  void EncodeBit(BitModel& m, unsigned bit) {
    const std::uint32_t x = m.p0 * (length_ >> 13);
    if (bit == 0) {
      length_ = x;
      ++m.zeros;
    } else {
      Add(x);
      length_ -= x;
    }
    Renormalise();
    if (--m.countdown == 0) {
      m.total += m.cycle;
      if (m.total > 8192) {
        m.total = (m.total + 1) >> 1;
        m.zeros = (m.zeros + 1) >> 1;
        // Leaves a one bit some room even when only zeros have been seen.
        if (m.zeros == m.total) ++m.total;
      }
      m.p0 = (m.zeros * (0x80000000u / m.total)) >> 18;
      m.cycle = std::min((5 * m.cycle) >> 2, 64u);
      m.countdown = m.cycle;
    }
  }
  void EncodeRaw(std::uint32_t v, unsigned bits) {
    if (bits > 19) {
      // The low 16 bits go first, then the remaining high ones.
      EncodeRaw(v & 0xFFFF, 16);
      EncodeRaw(v >> 16, bits - 16);
      return;
    }
    length_ >>= bits;
    Add(v * length_);
    Renormalise();
  }

  std::string bytes_;
  std::uint32_t base_ = 0;
  std::uint32_t length_ = 0xFFFFFFFFu;
  std::vector<Model> k_models_{Model(33), Model(33)};
  BitModel zero_model_;
  std::vector<Model> correctors_ = [] {
    std::vector<Model> models;
    for (unsigned k = 1; k <= 32; ++k) models.emplace_back(1u << std::min(k, 8u));
    return models;
  }();
};

template <class T>
void PutAt(std::string& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace

std::string RepeatedChunks(const std::string& original, const std::vector<std::size_t>& chunks,
                           int times) {
  LazMemorySource source(original);
  const LazPointReader reader(source);
  const LazContainer& c = reader.Container();
  const LazChunkTable& table = reader.ChunkTable();
  std::vector<std::uint64_t> starts;
  std::uint64_t at = table.FirstChunk;
  for (const LazChunkEntry& entry : table.Chunks) {
    starts.push_back(at);
    at += entry.Bytes;
  }
  // The 8 bytes past the header and records hold the chunk table's position, filled in once the
  // chunks are appended.
  std::string file = original.substr(0, c.PointDataOffset + 8);
  // The user ID starts 2 bytes into the 54-byte record header, and the chunk size lies 12 bytes
  // into the payload.
  PutAt<std::uint32_t>(file, file.find("laszip encoded") - 2 + 54 + 12, kLazVariableChunks);
  TableEncoder encoder;
  std::int32_t last_points = 0, last_bytes = 0;
  std::uint64_t points = 0;
  std::uint32_t count = 0;
  for (int t = 0; t < times; ++t) {
    for (const std::size_t i : chunks) {
      const LazChunkEntry& entry = table.Chunks[i];
      file += original.substr(starts[i], entry.Bytes);
      // Each entry is predicted from the one before, so a single chunk repeated costs only zero
      // differences after its first entry.
      encoder.Compress(last_points, static_cast<std::int32_t>(entry.Points), 0);
      last_points = static_cast<std::int32_t>(entry.Points);
      encoder.Compress(last_bytes, static_cast<std::int32_t>(entry.Bytes), 1);
      last_bytes = static_cast<std::int32_t>(entry.Bytes);
      points += entry.Points;
      ++count;
    }
  }
  // Must come before the table is appended, while the file's size is still the table's offset.
  PutAt<std::int64_t>(file, c.PointDataOffset, static_cast<std::int64_t>(file.size()));
  // The 32-bit point count serves formats up to 5; later ones leave it 0 and use the 64-bit count
  // at 247.
  PutAt<std::uint32_t>(file, 107, c.PointFormat <= 5 ? static_cast<std::uint32_t>(points) : 0);
  if (c.VersionMinor == 4) {
    PutAt<std::uint64_t>(file, 247, points);
    PutAt<std::uint32_t>(file, 243, 0);  // its extended records are left out
    PutAt<std::uint64_t>(file, 235, 0);
  }
  std::string head(8, '\0');
  PutAt<std::uint32_t>(head, 4, count);
  return file + head + encoder.Finish();
}

std::string LasTwin(const std::string& laz) {
  LazMemorySource source(laz);
  LazPointReader reader(source);
  const LazContainer& c = reader.Container();
  const std::size_t vlr = laz.find("laszip encoded") - 2;
  std::uint16_t payload;
  std::memcpy(&payload, laz.data() + vlr + 20, 2);
  const std::size_t removed = 54 + std::size_t{payload};
  std::string las = laz.substr(0, c.PointDataOffset);
  las.erase(vlr, removed);
  // Clears the compression marks in the top two bits: 131 becomes format 3.
  las[104] = static_cast<char>(las[104] & 0x3F);
  std::uint32_t records;
  std::memcpy(&records, las.data() + 100, 4);
  PutAt<std::uint32_t>(las, 100, records - 1);
  // The points move forward by the size of the record taken out.
  PutAt<std::uint32_t>(las, 96, static_cast<std::uint32_t>(c.PointDataOffset - removed));
  std::vector<std::uint8_t> block(c.RecordLength * 4096);
  while (const std::size_t got = reader.Read(block.data(), 4096)) {
    las.append(reinterpret_cast<const char*>(block.data()), got * c.RecordLength);
  }
  return las;
}

}  // namespace pelmora
