/*
 * Rebuilds each time by adding a 32-bit difference to the time before, or by reading a new time
 * when the two lie too far apart. The first symbol comes from one of two models, chosen by whether
 * the stored difference is zero, and says which prediction the difference is corrected from.
 * Version 2 does this through LazGpsSequences, where a symbol may also switch to another of the
 * four sequences; version 1 keeps a single one. Since each result feeds the next prediction, times
 * must be decoded in order after Start.
 */
#include "conversion/readers/laz/laz_gps_time.h"

#include "conversion/readers/laz/laz_bytes.h"

namespace pelmora {
namespace {

// Symbols of version 2 (pointwise): of the zero-difference model 0 unchanged, 1 a difference,
// 2 a new sequence, 3 to 5 another sequence; of the multi model 0 to 510 multiples of the last
// difference, 511 unchanged, 512 a new sequence, 513 to 515 another sequence. POINT14 has the
// same codes without the two "unchanged" ones, one less each from there on.
constexpr std::uint32_t kMultiUnchanged = 511;
constexpr std::uint32_t kMultiNewSequence = 512;
constexpr std::uint32_t kMultiSymbols = 516;
constexpr std::uint32_t kZeroSymbols = 6;

}  // namespace

LazGpsSequences::LazGpsSequences(bool layered, std::uint64_t first_time)
    : layered_(layered),
      multi_(layered ? kMultiSymbols - 1 : kMultiSymbols),
      zero_difference_(layered ? kZeroSymbols - 1 : kZeroSymbols) {
  times_[0] = first_time;
}

// The fourth extreme difference replaces the stored one, so a lasting change of pace is followed
// while a few outliers are not. The four need not be in a row: the multiples 2 to 499 leave the
// count as it is, and only rule 1 or a new start clears it early.
void LazGpsSequences::Extreme(std::int32_t g) {
  times_[last_] += static_cast<std::uint64_t>(static_cast<std::int64_t>(g));
  if (++extremes_[last_] > 3) {
    differences_[last_] = g;
    extremes_[last_] = 0;
  }
}

void LazGpsSequences::NewSequence(LazArithmeticDecoder& d) {
  next_ = (next_ + 1) & 3;
  // The upper half is predicted from the current sequence's time, so this must come before `last_`
  // moves and before the slot is overwritten, which may be the same one. The lower half is read
  // raw.
  const std::int32_t high = g_.Decompress(d, static_cast<std::int32_t>(times_[last_] >> 32), 8);
  const std::uint32_t low = d.ReadInt();
  times_[next_] = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low;
  last_ = next_;
  differences_[last_] = 0;
  extremes_[last_] = 0;
}

void LazGpsSequences::Decode(LazArithmeticDecoder& d) {
  for (;;) {
    if (differences_[last_] == 0) {
      std::uint32_t s = d.DecodeSymbol(zero_difference_);
      if (layered_) ++s;
      if (s == 0) return;
      if (s == 1) {
        differences_[last_] = g_.Decompress(d, 0, 0);
        times_[last_] += static_cast<std::uint64_t>(std::int64_t{differences_[last_]});
        extremes_[last_] = 0;
        return;
      }
      if (s == 2) {
        NewSequence(d);
        return;
      }
      // Symbols 3 to 5 step 1 to 3 sequences ahead, round the ring of four: from 2, symbol 4 leads
      // to 0. No time is decoded yet; the loop goes on with that sequence's own difference, which
      // may call for the other model.
      last_ = (last_ + s - 2) & 3;
      continue;
    }
    std::uint32_t s = d.DecodeSymbol(multi_);
    // Skips the missing "unchanged" code, so a layered 511 becomes 512, a new sequence.
    if (layered_ && s >= kMultiUnchanged) ++s;
    const std::int32_t diff = differences_[last_];
    if (s == 1) {
      const std::int32_t g = g_.Decompress(d, diff, 1);
      // The stored difference is left as it was, unlike in version 1, where this rule replaces it.
      times_[last_] += static_cast<std::uint64_t>(std::int64_t{g});
      extremes_[last_] = 0;
      return;
    }
    if (s < kMultiUnchanged) {
      std::int32_t g;
      if (s == 0) {
        g = g_.Decompress(d, 0, 7);
        Extreme(g);
      } else if (s < 10) {
        // With a stored difference of 2000, symbol 3 predicts 6000; a corrector of 5 moves the
        // time by 6005, and 2000 stays stored.
        g = g_.Decompress(d, laz::Wrap32(std::int64_t{s} * diff), 2);
        times_[last_] += static_cast<std::uint64_t>(std::int64_t{g});
      } else if (s < 500) {
        g = g_.Decompress(d, laz::Wrap32(std::int64_t{s} * diff), 3);
        times_[last_] += static_cast<std::uint64_t>(std::int64_t{g});
      } else if (s == 500) {
        g = g_.Decompress(d, laz::Wrap32(std::int64_t{500} * diff), 4);
        Extreme(g);
      } else if (s < 510) {
        // Symbols 501 to 509 stand for the multiples -1 to -9, for times that step back.
        const std::int64_t f = 500 - static_cast<std::int64_t>(s);
        g = g_.Decompress(d, laz::Wrap32(f * diff), 5);
        times_[last_] += static_cast<std::uint64_t>(std::int64_t{g});
      } else {
        g = g_.Decompress(d, laz::Wrap32(std::int64_t{-10} * diff), 6);
        Extreme(g);
      }
      return;
    }
    if (s == kMultiUnchanged) return;
    if (s == kMultiNewSequence) {
      NewSequence(d);
      return;
    }
    last_ = (last_ + s - kMultiNewSequence) & 3;
  }
}

namespace {

class GpsTime11Version2 : public LazPointwiseItem {
 public:
  void Start(const std::uint8_t* raw) override {
    // The sequences need the first time to be built, so they do not exist until Start; Decode
    // relies on them.
    sequences_ = std::make_unique<LazGpsSequences>(false, laz::Get64(raw));
  }
  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    sequences_->Decode(d);
    laz::Put64(out, sequences_->Last());
  }

 private:
  std::unique_ptr<LazGpsSequences> sequences_;
};

class GpsTime11Version1 : public LazPointwiseItem {
 public:
  void Start(const std::uint8_t* raw) override { time_ = laz::Get64(raw); }

  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    if (difference_ == 0) {
      const std::uint32_t s = d.DecodeSymbol(zero_difference_);
      if (s == 1) {
        difference_ = g_.Decompress(d, 0, 0);
        time_ += static_cast<std::uint64_t>(std::int64_t{difference_});
      } else if (s == 2) {
        time_ = d.ReadInt64();
      }
    } else {
      const std::uint32_t s = d.DecodeSymbol(multi_);
      if (s < 510) {
        std::int32_t g;
        if (s == 1) {
          g = g_.Decompress(d, difference_, 1);
          difference_ = g;
          extremes_ = 0;
        } else if (s == 0) {
          // A step much shorter than the last is predicted as a quarter of it, 500 after 2000, and
          // counts as extreme like the largest multiple, 509.
          g = g_.Decompress(d, difference_ / 4, 2);
          Count(g);
        } else {
          const std::int32_t prediction = laz::Wrap32(std::int64_t{s} * difference_);
          g = g_.Decompress(d, prediction, s < 10 ? 3 : s < 50 ? 4 : 5);
          if (s == 509) Count(g);
        }
        time_ += static_cast<std::uint64_t>(std::int64_t{g});
      } else if (s == 510) {
        // The raw time replaces the old one but the stored difference stays. Symbol 511 matches no
        // branch and repeats the time.
        time_ = d.ReadInt64();
      }
    }
    laz::Put64(out, time_);
  }

 private:
  void Count(std::int32_t g) {
    if (++extremes_ > 3) {
      difference_ = g;
      extremes_ = 0;
    }
  }

  std::uint64_t time_ = 0;
  std::int32_t difference_ = 0;
  std::int32_t extremes_ = 0;
  LazSymbolModel multi_{512};
  LazSymbolModel zero_difference_{3};
  LazIntegerDecompressor g_{32, 6};
};

}  // namespace

std::unique_ptr<LazPointwiseItem> MakeLazGpsTime11(unsigned version) {
  if (version == 1) return std::make_unique<GpsTime11Version1>();
  return std::make_unique<GpsTime11Version2>();
}

}  // namespace pelmora
