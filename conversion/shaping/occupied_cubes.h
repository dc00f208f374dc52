// The occupied cubes of a thinning grid and the point each one keeps, in little memory: a table
// of 4-byte slots pointing into packed entries, each a cube's three indices in 6 bytes apiece
// and, where the keeper is chosen by height, the kept vertex's number (6 bytes) and its height
// (the 10 bytes of an extended number).
//
// Bytes per kept point: an entry of 18 bytes (first) or 34 (lowest, highest), plus 5-byte slots
// (an entry's number and a byte of its hash) at a load from 3/8 to 3/4 (6.7 to 13.3 bytes a
// cube): at most 32 and 48 bytes, beside entry blocks of 65536 entries, of which the last may be
// partly empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "conversion/numbers/extended.h"
#include "conversion/shaping/cube_index.h"

namespace pelmora::shaping {

// Which point of a cube is kept: the first in file order, or the one of lowest or highest z
// (by the extended value the run reads; of equal values, the first).
enum class ThinKeep : std::uint8_t { kFirst, kLowest, kHighest };

// The most vertices a file may number for kLowest and kHighest: 2^48 - 1.
inline constexpr std::uint64_t kMaxKeptVertexNumber = (std::uint64_t{1} << 48) - 1;

class OccupiedCubes {
 public:
  explicit OccupiedCubes(ThinKeep keep);

  // The cubes held; every key has indices within ±kMaxCubeIndex.
  std::size_t Count() const { return count_; }
  // The bytes the table holds now.
  std::size_t Bytes() const;
  // Whether another cube fits: 2^32 - 2 at most. A cube offered to a full table throws
  // std::bad_alloc, as memory that runs out does.
  bool Full() const { return count_ >= kMaxCubes; }

  // kFirst: adds the cube and returns true when it was not held (keep the point now), false when
  // it was.
  bool AddFirst(const CubeKey& key);

  // kLowest, kHighest, in a first read of the vertices: offers vertex `number` (counted from 0,
  // rising, at most kMaxKeptVertexNumber) of height `z` for its cube; it becomes the cube's
  // keeper when it is the cube's first or lies strictly lower (higher) than the keeper.
  void Offer(const CubeKey& key, std::uint64_t number, Extended z);
  // In the second read: whether vertex `number` is its cube's keeper.
  bool Keeps(const CubeKey& key, std::uint64_t number) const;

  // Asks the processor to fetch, ahead of its use, the slot of `key` (`step` 0), then, once that
  // is near, the entry the slot points at (`step` 1): for a caller that knows the keys to come.
  void Prefetch(const CubeKey& key, int step) const;

  // Every cube's indices halved toward minus infinity (the grid of twice the edge), cubes that
  // become one merged: the earliest held stays. For kFirst only.
  void Coarsen();

 private:
  static constexpr std::size_t kMaxCubes = 0xFFFF'FFFE;
  static constexpr std::size_t kBlockEntries = 65536;

  unsigned char* EntryAt(std::size_t entry) const;
  CubeKey KeyAt(std::size_t entry) const;
  // The slot of `key`: the one that points at its entry, or the empty one where it would go.
  std::size_t SlotOf(const CubeKey& key) const;
  // Appends an entry for `key` into the free slot `slot`; grows the table as needed.
  std::size_t Insert(std::size_t slot, const CubeKey& key);
  void Rehash(std::size_t slots);

  ThinKeep keep_;
  std::size_t entry_bytes_;
  std::size_t count_ = 0;
  std::vector<std::uint32_t> slots_;  // entry + 1, or 0 for an empty slot
  std::vector<std::uint8_t> tags_;    // beside each slot, a byte of its key's hash (TagOf)
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
};

}  // namespace pelmora::shaping
