/*
 * Finds where the chunks of a LAZ file lie and how many points and bytes each holds. It follows
 * the pointer at the start of the point data to the table, checks the table's head against the
 * header's point count, decompresses the entries and then checks that they fit the space before
 * the table. Where a table is absent but not needed, Sequential returns just the bounds, and the
 * chunks have to be read one after another.
 */
#include "conversion/readers/laz/laz_chunk_table.h"

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_integer_decompressor.h"
#include "conversion/readers/laz/laz_texts.h"

namespace pelmora {
namespace {

// More chunks than any file holds (200 billion points in chunks of 50000), so that a damaged
// count cannot make the table take more than 64 MiB.
constexpr std::uint64_t kMostChunks = std::uint64_t{1} << 22;

[[noreturn]] void Fail(std::u16string_view problem) { throw ELazError(texts::LazError(problem)); }

std::uint64_t ReadU64(LazSource& source, std::uint64_t offset) {
  std::uint8_t bytes[8];
  source.Read(offset, bytes, 8);
  return laz::Get64(bytes);
}

// A table that cannot be there is read as none where the chunks can be found without one.
LazChunkTable Sequential(const LazContainer& c, std::uint64_t first_chunk) {
  // The sizes of variable chunks stand in the table alone, so without it such a file can be read
  // only if it has no points.
  if (c.Parameters.ChunkSize == kLazVariableChunks && c.PointCount > 0)
    Fail(texts::kLazNoChunkTable);
  LazChunkTable table;
  table.FirstChunk = first_chunk;
  table.ChunksEnd = c.PointDataEnd;
  return table;
}

}  // namespace

LazChunkTable ReadLazChunkTable(LazSource& source, const LazContainer& c) {
  const std::uint64_t p = c.PointDataOffset;
  // Pointwise files without chunks have no table pointer either: their data begins at p itself,
  // not at p + 8.
  if (c.Parameters.Compressor == LazCompressor::kPointwise) return Sequential(c, p);
  const std::uint64_t size = c.PointDataEnd;
  if (size - p < 8) {
    if (c.PointCount == 0) return Sequential(c, p);
    Fail(texts::kLazStreamEndsEarly);
  }
  std::uint64_t pointer = ReadU64(source, p);
  if (pointer == UINT64_MAX) {
    // The writer could not go back: the table's place is the file's last 8 bytes.
    const std::uint64_t file_size = source.Size();
    // Room for the pointer at p and another 8 bytes at the file's end, so that the two cannot
    // overlap.
    if (file_size < p + 16) Fail(texts::LazChunkTableOutside(pointer));
    pointer = ReadU64(source, file_size - 8);
  }
  const std::uint64_t first = p + 8;
  // A pointer to its own place names no table; the chunks still begin behind it.
  if (pointer == p) return Sequential(c, first);
  // The order matters: once pointer is known not to pass the size, the subtraction cannot wrap.
  if (pointer < first || pointer > source.Size() || source.Size() - pointer < 8) {
    Fail(texts::LazChunkTableOutside(pointer));
  }
  std::uint8_t head[8];
  source.Read(pointer, head, 8);
  const std::uint32_t version = laz::Get32(head);
  const std::uint64_t count = laz::Get32(head + 4);
  if (version != 0) Fail(texts::LazChunkTableVersion(version));
  const bool variable = c.Parameters.ChunkSize == kLazVariableChunks;
  if (count == 0 && c.PointCount > 0) return Sequential(c, first);

  const std::uint64_t chunk = c.Parameters.ChunkSize;
  if (!variable) {
    // Rounded up: 120000 points in chunks of 50000 need 2 + 1 = 3.
    const std::uint64_t needed = c.PointCount / chunk + (c.PointCount % chunk != 0 ? 1 : 0);
    if (count != needed) Fail(texts::LazChunkNumber(count, needed));
  }
  // Every chunk holds at least its raw point and the start of a stream.
  const std::uint64_t area = pointer - first;
  // Checked before the resize below, so the count cannot claim more entries than the area has room
  // for: 34-byte records need 38 bytes a chunk, so 3800 bytes allow 100.
  if (count > area / (c.RecordLength + 4) || count > kMostChunks) {
    Fail(texts::kLazChunkTableDamaged);
  }

  LazChunkTable table;
  table.FirstChunk = first;
  table.Present = true;
  table.ChunksEnd = pointer;
  table.Chunks.resize(static_cast<std::size_t>(count));
  if (count == 0) return table;
  try {
    LazSourceFeed feed(source, pointer + 8, source.Size());
    LazArithmeticDecoder decoder;
    // Started on an empty span, the decoder asks the feed for its very first byte.
    decoder.Start(nullptr, nullptr, &feed);
    LazIntegerDecompressor numbers(32, 2);
    std::int32_t points = 0;
    std::int32_t bytes = 0;
    for (LazChunkEntry& entry : table.Chunks) {
      // Each number is decoded from the one before it in its own context, 0 for points and 1 for
      // bytes. Fixed chunks store no point counts; those are filled in below.
      if (variable) points = numbers.Decompress(decoder, points, 0);
      bytes = numbers.Decompress(decoder, bytes, 1);
      entry.Points = static_cast<std::uint32_t>(points);
      entry.Bytes = static_cast<std::uint32_t>(bytes);
    }
  } catch (const LazStreamFault&) {
    Fail(texts::kLazChunkTableDamaged);
  }
  std::uint64_t end = first;
  std::uint64_t held = 0;
  for (std::size_t i = 0; i < table.Chunks.size(); ++i) {
    LazChunkEntry& entry = table.Chunks[i];
    if (!variable) {
      // The last chunk takes the rest: 120000 points in chunks of 50000 give 50000, 50000 and
      // 20000.
      entry.Points = i + 1 < table.Chunks.size() ? chunk : c.PointCount - chunk * i;
    }
    // end stays at or below pointer, so the difference cannot wrap however large the entry.
    if (entry.Bytes > pointer - end) Fail(texts::LazChunkPastTable(i + 1));
    end += entry.Bytes;
    held += entry.Points;
  }
  if (held != c.PointCount) Fail(texts::LazChunkCounts(held, c.PointCount));
  return table;
}

}  // namespace pelmora
