// The arithmetic decoder of LAZ streams and its adaptive models: a bit model, a symbol model of
// 2 to 2048 symbols, and raw reads of up to 32 bits. Each stream starts with four big-endian
// bytes; the decoder takes one more byte at each renormalisation. Bytes come from a span, or
// from a feed that hands out the next part of a longer stream; a stream that ends before its
// symbols do, or a raw value out of range, raises LazStreamFault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pelmora {

// What went wrong inside a stream; the chunk reader turns it into an ELazError naming the chunk.
struct LazStreamFault {
  enum class Kind { kEndsEarly, kDamaged };
  Kind What;
};

// The next bytes of a stream longer than one span.
class LazByteFeed {
 public:
  virtual ~LazByteFeed() = default;
  // Sets [begin, end) to the next bytes, at least one; false at the stream's end.
  virtual bool Next(const std::uint8_t*& begin, const std::uint8_t*& end) = 0;
};

class LazBitModel {
 public:
  LazBitModel() = default;

 private:
  friend class LazArithmeticDecoder;
  void Update();

  std::uint32_t zeros_ = 1;  // c0: zeros counted, plus one
  std::uint32_t total_ = 2;
  std::uint32_t p0_ = 4096;  // the probability of a zero, out of 2^13
  std::uint32_t cycle_ = 4;
  std::uint32_t countdown_ = 4;
};

class LazSymbolModel {
 public:
  // A fresh model of `symbols` symbols, 2 to 2048.
  explicit LazSymbolModel(std::uint32_t symbols);
  std::uint32_t Symbols() const { return symbols_; }

 private:
  friend class LazArithmeticDecoder;
  void Update();
  // The largest symbol s with cumulative_[s] × unit ≤ value: by the table for a large model,
  // by halving the range for a small one. For a large model the quotient value / unit is
  // needed for the table anyway, and c × unit ≤ value exactly when c ≤ value / unit, so its
  // search compares against the quotient without a multiplication per step.
  std::uint32_t Find(std::uint32_t value, std::uint32_t unit) const {
    std::uint32_t low = 0;          // cumulative_[low] × unit ≤ value
    std::uint32_t high = symbols_;  // cumulative_[high] × unit > value, or high is past the last
    if (table_) {
      const std::uint32_t target = value / unit;
      if (target >= kCountLimit) return symbols_ - 1;
      const std::uint32_t t = target >> table_shift_;
      low = table_[t];
      high = table_[t + 1] + 1u < symbols_ ? table_[t + 1] + 1u : symbols_;
      while (high - low > 1) {
        const std::uint32_t middle = (low + high) >> 1;
        if (cumulative_[middle] <= target) {
          low = middle;
        } else {
          high = middle;
        }
      }
      return low;
    }
    while (high - low > 1) {
      const std::uint32_t middle = (low + high) >> 1;
      if (cumulative_[middle] * unit <= value) {
        low = middle;
      } else {
        high = middle;
      }
    }
    return low;
  }
  static constexpr std::uint32_t kCountLimit = 1u << 15;

  std::uint32_t symbols_;
  std::uint32_t total_ = 0;
  std::uint32_t cycle_;
  std::uint32_t countdown_ = 0;
  std::uint32_t longest_cycle_;
  unsigned table_shift_ = 0;
  // One block, so that a symbol's search touches few cache lines: the cumulative frequencies,
  // then (for models of more than 4 symbols) the table, then the counts. Entry t of the table
  // is the largest symbol whose cumulative frequency is at most t << table_shift_, which
  // narrows the search to a few symbols.
  std::unique_ptr<std::uint32_t[]> block_;
  std::uint32_t* cumulative_ = nullptr;
  std::uint32_t* table_ = nullptr;
  std::uint32_t* counts_ = nullptr;
};

class LazArithmeticDecoder {
 public:
  LazArithmeticDecoder() = default;
  // Starts on the bytes [begin, end), then on what `feed` (if any) hands out after them.
  void Start(const std::uint8_t* begin, const std::uint8_t* end, LazByteFeed* feed = nullptr);

  std::uint32_t DecodeBit(LazBitModel& model);
  std::uint32_t DecodeSymbol(LazSymbolModel& model);
  // `bits` raw bits, 1 to 32.
  std::uint32_t ReadBits(unsigned bits);
  std::uint32_t ReadInt() { return ReadShort() | (ReadShort() << 16); }
  std::uint64_t ReadInt64() {
    const std::uint64_t low = ReadInt();
    return low | (std::uint64_t{ReadInt()} << 32);
  }

  // Bytes taken from the start, the four first ones included.
  std::uint64_t BytesTaken() const { return taken_before_ + (next_ - begin_); }

 private:
  static constexpr std::uint32_t kMinLength = 0x01000000;

  std::uint32_t ReadShort();
  std::uint8_t NextByte() {
    if (next_ == end_) Refill();
    return *next_++;
  }
  void Refill();
  void Renormalise() {
    do {
      value_ = (value_ << 8) | NextByte();
      length_ <<= 8;
    } while (length_ < kMinLength);
  }

  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  LazByteFeed* feed_ = nullptr;
  std::uint64_t taken_before_ = 0;  // bytes of the feed's earlier parts
  std::uint32_t value_ = 0;
  std::uint32_t length_ = 0;
};

// Both decode on local copies of the coder's state and store it back before touching the
// model's counts: a count is a uint32_t as the state is, so the compiler would otherwise have to
// reload the state from memory after every count it writes.
inline std::uint32_t LazArithmeticDecoder::DecodeBit(LazBitModel& model) {
  std::uint32_t value = value_;
  std::uint32_t length = length_;
  const std::uint32_t x = model.p0_ * (length >> 13);
  std::uint32_t bit;
  if (value >= x) {
    bit = 1;
    value -= x;
    length -= x;
  } else {
    bit = 0;
    length = x;
  }
  value_ = value;
  length_ = length;
  if (length < kMinLength) Renormalise();
  if (bit == 0) ++model.zeros_;
  if (--model.countdown_ == 0) model.Update();
  return bit;
}

inline std::uint32_t LazArithmeticDecoder::DecodeSymbol(LazSymbolModel& model) {
  const std::uint32_t value = value_;
  const std::uint32_t length = length_;
  const std::uint32_t unit = length >> 15;
  const std::uint32_t s = model.Find(value, unit);
  const std::uint32_t x = model.cumulative_[s] * unit;
  const std::uint32_t y = s + 1 == model.symbols_ ? length : model.cumulative_[s + 1] * unit;
  value_ = value - x;
  length_ = y - x;
  if (length_ < kMinLength) Renormalise();
  ++model.counts_[s];
  if (--model.countdown_ == 0) model.Update();
  return s;
}

}  // namespace pelmora
