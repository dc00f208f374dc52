#include "conversion/readers/laz/laz_arithmetic_decoder.h"

#include <algorithm>

namespace pelmora {
namespace {

constexpr std::uint32_t kBitCountLimit = 1u << 13;
constexpr std::uint32_t kBitLongestCycle = 64;
// Models of more symbols than this search through a table. Halving the range of 8 or 16
// symbols takes 3 or 4 steps, each a load and a multiplication the next waits for, which is
// slower than the table's one division and lookup; for 2 to 4 symbols halving is as fast.
constexpr std::uint32_t kTableFrom = 4;

}  // namespace

void LazBitModel::Update() {
  total_ += cycle_;
  if (total_ > kBitCountLimit) {
    total_ = (total_ + 1) >> 1;
    zeros_ = (zeros_ + 1) >> 1;
    if (zeros_ == total_) ++total_;
  }
  const std::uint32_t scale = 0x80000000u / total_;
  p0_ = (zeros_ * scale) >> 18;
  cycle_ = std::min((5 * cycle_) >> 2, kBitLongestCycle);
  countdown_ = cycle_;
}

LazSymbolModel::LazSymbolModel(std::uint32_t symbols)
    : symbols_(symbols), cycle_(symbols), longest_cycle_((symbols + 6) * 8) {
  std::uint32_t table_entries = 0;
  if (symbols > kTableFrom) {
    // At least one entry a symbol: a model's likely symbols then mostly have entries of their
    // own and are found without a search step, each step being a load the next symbol waits
    // for. A table twice as fine costs more in cache than it saves in steps.
    unsigned bits = 3;
    while (symbols > (1u << bits)) ++bits;
    table_shift_ = 15 - bits;
    table_entries = (1u << bits) + 1;
  }
  block_.reset(new std::uint32_t[2 * symbols + table_entries]);
  cumulative_ = block_.get();
  if (table_entries > 0) table_ = cumulative_ + symbols;
  counts_ = cumulative_ + symbols + table_entries;
  std::fill(counts_, counts_ + symbols, 1u);
  Update();
  cycle_ = countdown_ = (symbols + 6) >> 1;
}

void LazSymbolModel::Update() {
  total_ += cycle_;
  if (total_ > kCountLimit) {
    total_ = 0;
    for (std::uint32_t k = 0; k < symbols_; ++k) {
      counts_[k] = (counts_[k] + 1) >> 1;
      total_ += counts_[k];
    }
  }
  const std::uint32_t scale = 0x80000000u / total_;
  std::uint32_t sum = 0;
  if (table_ == nullptr) {
    for (std::uint32_t k = 0; k < symbols_; ++k) {
      cumulative_[k] = (scale * sum) >> 16;
      sum += counts_[k];
    }
  } else {
    // The table in the same pass: the entries whose bound t << table_shift_ lies below symbol
    // k's cumulative frequency, and at or above the one before, belong to symbol k - 1. Every
    // frequency is below 2^15, so the last entries belong to the last symbol.
    std::uint32_t t = 0;
    for (std::uint32_t k = 0; k < symbols_; ++k) {
      const std::uint32_t cumulative = (scale * sum) >> 16;
      cumulative_[k] = cumulative;
      while ((t << table_shift_) < cumulative) table_[t++] = k - 1;
      sum += counts_[k];
    }
    const std::uint32_t entries = (kCountLimit >> table_shift_) + 1;
    while (t < entries) table_[t++] = symbols_ - 1;
  }
  cycle_ = std::min((5 * cycle_) >> 2, longest_cycle_);
  countdown_ = cycle_;
}

void LazArithmeticDecoder::Start(const std::uint8_t* begin, const std::uint8_t* end,
                                 LazByteFeed* feed) {
  begin_ = next_ = begin;
  end_ = end;
  feed_ = feed;
  taken_before_ = 0;
  length_ = 0xFFFFFFFFu;
  value_ = 0;
  for (int i = 0; i < 4; ++i) value_ = (value_ << 8) | NextByte();
}

void LazArithmeticDecoder::Refill() {
  taken_before_ += static_cast<std::uint64_t>(next_ - begin_);
  if (feed_ == nullptr || !feed_->Next(begin_, end_)) {
    begin_ = next_ = end_;
    throw LazStreamFault{LazStreamFault::Kind::kEndsEarly};
  }
  next_ = begin_;
}

std::uint32_t LazArithmeticDecoder::ReadBits(unsigned bits) {
  if (bits > 19) {
    const std::uint32_t low = ReadShort();
    return low | (ReadBits(bits - 16) << 16);
  }
  length_ >>= bits;
  const std::uint32_t v = value_ / length_;
  value_ -= v * length_;
  if (length_ < kMinLength) Renormalise();
  if (v >= (1u << bits)) throw LazStreamFault{LazStreamFault::Kind::kDamaged};
  return v;
}

std::uint32_t LazArithmeticDecoder::ReadShort() { return ReadBits(16); }

}  // namespace pelmora
