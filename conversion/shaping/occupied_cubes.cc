#include "conversion/shaping/occupied_cubes.h"

#include <cstring>
#include <new>

namespace pelmora::shaping {
namespace {

constexpr std::size_t kIndexBytes = 6;
constexpr std::size_t kKeyBytes = 3 * kIndexBytes;
constexpr std::size_t kNumberBytes = 6;
constexpr std::size_t kHeightBytes = 10;  // the x87 extended number without its padding

void PutInteger(std::uint64_t value, std::size_t bytes, unsigned char* out) {
  for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetInteger(std::size_t bytes, const unsigned char* in) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value |= std::uint64_t{in[i]} << (8 * i);
  return value;
}

std::int64_t GetIndex(const unsigned char* in) {
  const std::uint64_t raw = GetInteger(kIndexBytes, in);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 47;
  return static_cast<std::int64_t>((raw ^ kSign) - kSign);  // sign-extended from 48 bits
}

void PutKey(const CubeKey& key, unsigned char* out) {
  PutInteger(static_cast<std::uint64_t>(key.X), kIndexBytes, out);
  PutInteger(static_cast<std::uint64_t>(key.Y), kIndexBytes, out + kIndexBytes);
  PutInteger(static_cast<std::uint64_t>(key.Z), kIndexBytes, out + 2 * kIndexBytes);
}

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9;
  x ^= x >> 27;
  x *= 0x94d049bb133111eb;
  return x ^ (x >> 31);
}

std::uint64_t HashOf(const CubeKey& key) {
  return Mix(static_cast<std::uint64_t>(key.X) ^
             Mix(static_cast<std::uint64_t>(key.Y) ^ Mix(static_cast<std::uint64_t>(key.Z))));
}

// A byte of a key's hash that its slot's index does not use, held beside the slot, so that a
// probe reads the entry (far away in memory) of a slot almost only when it holds the key.
std::uint8_t TagOf(const CubeKey& key) { return static_cast<std::uint8_t>(HashOf(key) >> 56); }

Extended GetHeight(const unsigned char* in) {
  Extended z = 0;
  std::memcpy(&z, in, kHeightBytes);
  return z;
}

}  // namespace

OccupiedCubes::OccupiedCubes(ThinKeep keep)
    : keep_(keep),
      entry_bytes_(keep == ThinKeep::kFirst ? kKeyBytes : kKeyBytes + kNumberBytes + kHeightBytes),
      slots_(1024, 0),
      tags_(1024, 0) {}

std::size_t OccupiedCubes::Bytes() const {
  return slots_.size() * (sizeof(std::uint32_t) + sizeof(std::uint8_t)) +
         blocks_.size() * kBlockEntries * entry_bytes_;
}

unsigned char* OccupiedCubes::EntryAt(std::size_t entry) const {
  return blocks_[entry / kBlockEntries].get() + (entry % kBlockEntries) * entry_bytes_;
}

CubeKey OccupiedCubes::KeyAt(std::size_t entry) const {
  const unsigned char* p = EntryAt(entry);
  return {GetIndex(p), GetIndex(p + kIndexBytes), GetIndex(p + 2 * kIndexBytes)};
}

std::size_t OccupiedCubes::SlotOf(const CubeKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hash = HashOf(key);
  const auto tag = static_cast<std::uint8_t>(hash >> 56);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || (tags_[slot] == tag && KeyAt(held - 1) == key)) return slot;
  }
}

void OccupiedCubes::Prefetch(const CubeKey& key, int step) const {
  const std::size_t slot = HashOf(key) & (slots_.size() - 1);
  if (step == 0) {
    __builtin_prefetch(&slots_[slot]);
    __builtin_prefetch(&tags_[slot]);
  } else if (const std::uint32_t held = slots_[slot]; held != 0) {
    __builtin_prefetch(EntryAt(held - 1));
  }
}

void OccupiedCubes::Rehash(std::size_t size) {
  // The entries hold every key: the old slots go before the new ones are made, so that the two
  // are never held at once.
  slots_ = std::vector<std::uint32_t>();
  tags_ = std::vector<std::uint8_t>();
  slots_.assign(size, 0);
  tags_.assign(size, 0);
  for (std::size_t entry = 0; entry < count_; ++entry) {
    const CubeKey key = KeyAt(entry);
    const std::size_t slot = SlotOf(key);
    slots_[slot] = static_cast<std::uint32_t>(entry + 1);
    tags_[slot] = TagOf(key);
  }
}

std::size_t OccupiedCubes::Insert(std::size_t slot, const CubeKey& key) {
  if (Full()) throw std::bad_alloc();
  const std::size_t entry = count_;
  if (entry % kBlockEntries == 0 && entry / kBlockEntries == blocks_.size()) {
    blocks_.push_back(std::make_unique<unsigned char[]>(kBlockEntries * entry_bytes_));
  }
  PutKey(key, EntryAt(entry));
  slots_[slot] = static_cast<std::uint32_t>(entry + 1);
  tags_[slot] = TagOf(key);
  ++count_;
  if (count_ * 4 > slots_.size() * 3) Rehash(slots_.size() * 2);
  return entry;
}

bool OccupiedCubes::AddFirst(const CubeKey& key) {
  const std::size_t slot = SlotOf(key);
  if (slots_[slot] != 0) return false;
  Insert(slot, key);
  return true;
}

void OccupiedCubes::Offer(const CubeKey& key, std::uint64_t number, Extended z) {
  const std::size_t slot = SlotOf(key);
  unsigned char* entry = nullptr;
  if (slots_[slot] == 0) {
    entry = EntryAt(Insert(slot, key));
  } else {
    entry = EntryAt(slots_[slot] - 1);
    const Extended held = GetHeight(entry + kKeyBytes + kNumberBytes);
    const bool better = keep_ == ThinKeep::kLowest ? z < held : z > held;
    if (!better) return;
  }
  PutInteger(number, kNumberBytes, entry + kKeyBytes);
  std::memcpy(entry + kKeyBytes + kNumberBytes, &z, kHeightBytes);
}

bool OccupiedCubes::Keeps(const CubeKey& key, std::uint64_t number) const {
  const std::uint32_t held = slots_[SlotOf(key)];
  return held != 0 && GetInteger(kNumberBytes, EntryAt(held - 1) + kKeyBytes) == number;
}

void OccupiedCubes::Coarsen() {
  // Entries are rewritten in place in their order, which is the order they were first held in:
  // the first entry of each merged cube stays, and no entry is written past the one being read.
  const std::size_t held = count_;
  count_ = 0;
  std::fill(slots_.begin(), slots_.end(), 0);
  for (std::size_t entry = 0; entry < held; ++entry) {
    CubeKey key = KeyAt(entry);
    key = {key.X >> 1, key.Y >> 1, key.Z >> 1};  // arithmetic shifts: floor(k / 2)
    const std::size_t slot = SlotOf(key);
    if (slots_[slot] != 0) continue;
    PutKey(key, EntryAt(count_));
    slots_[slot] = static_cast<std::uint32_t>(++count_);
    tags_[slot] = TagOf(key);
  }
}

}  // namespace pelmora::shaping
