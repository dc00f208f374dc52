/*
 * Decodes the 20-byte point core from a single arithmetic-coded stream, in two versions with
 * different predictions. Start loads the raw first record into last_, and each Decode turns last_
 * into the next record and writes it out. All fields share one decoder, so the order of the
 * decoding calls is part of the format: one call moved, added or left out would garble everything
 * after it. Each version reads a six-bit symbol saying which of the smaller fields changed, but
 * the two give its top bits different meanings and place it differently among the coordinates.
 */
#include "conversion/readers/laz/laz_point10.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_integer_decompressor.h"
#include "conversion/readers/laz/laz_streaming_median.h"

namespace pelmora {
namespace {

using laz::Get16;
using laz::Get32;
using laz::Lazy;
using laz::Put16;
using laz::Put32;
using laz::Wrap32;

// Which of the 16 predictions a point takes, by its number of returns (row) and return number.
constexpr std::uint8_t kReturnMap[8][8] = {
    {15, 14, 13, 12, 11, 10, 9, 8},  {14, 0, 1, 3, 6, 10, 10, 9},
    {13, 1, 2, 4, 7, 11, 11, 10},    {12, 3, 4, 5, 8, 12, 12, 11},
    {11, 6, 7, 8, 9, 13, 13, 12},    {10, 10, 11, 12, 13, 14, 14, 13},
    {9, 10, 11, 12, 13, 14, 15, 14}, {8, 9, 10, 11, 12, 13, 14, 15}};

struct Point10 {
  std::int32_t X = 0, Y = 0, Z = 0;
  std::uint16_t Intensity = 0;
  std::uint8_t BitByte = 0;
  std::uint8_t Classification = 0;
  std::uint8_t ScanAngle = 0;
  std::uint8_t UserData = 0;
  std::uint16_t PointSource = 0;

  void Load(const std::uint8_t* p) {
    X = static_cast<std::int32_t>(Get32(p));
    Y = static_cast<std::int32_t>(Get32(p + 4));
    Z = static_cast<std::int32_t>(Get32(p + 8));
    Intensity = Get16(p + 12);
    BitByte = p[14];
    Classification = p[15];
    ScanAngle = p[16];
    UserData = p[17];
    PointSource = Get16(p + 18);
  }
  void Store(std::uint8_t* p) const {
    Put32(p, static_cast<std::uint32_t>(X));
    Put32(p + 4, static_cast<std::uint32_t>(Y));
    Put32(p + 8, static_cast<std::uint32_t>(Z));
    Put16(p + 12, Intensity);
    p[14] = BitByte;
    p[15] = Classification;
    p[16] = ScanAngle;
    p[17] = UserData;
    Put16(p + 18, PointSource);
  }
  // Three bits, so 0 to 7 like Returns, which keeps both within kReturnMap. A BitByte of 0x51
  // gives return number 1, 2 returns and scan direction 1.
  unsigned ReturnNumber() const { return BitByte & 7u; }
  unsigned Returns() const { return (BitByte >> 3) & 7u; }
  unsigned ScanDirection() const { return (BitByte >> 6) & 1u; }
};

class Point10Version2 : public LazPointwiseItem {
 public:
  // Intensity is predicted from intensities_ and Z from heights_, both of which begin at zero, so
  // of the seed only the other fields serve as predictions.
  void Start(const std::uint8_t* raw) override {
    last_.Load(raw);
    last_.Intensity = 0;
  }

  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    // Bits from the top: bit byte, intensity, classification, scan angle, user data, point source.
    const std::uint32_t changed = d.DecodeSymbol(changed_values_);
    if (changed & 32) {
      last_.BitByte =
          static_cast<std::uint8_t>(d.DecodeSymbol(Lazy(bit_byte_[last_.BitByte], 256)));
    }
    // Read after the bit byte is updated, since this point's own returns choose the predictions.
    // Return 1 of 3 gives m = 3 and l = 2.
    const unsigned r = last_.ReturnNumber();
    const unsigned n = last_.Returns();
    const unsigned m = kReturnMap[n][r];
    const unsigned l = static_cast<unsigned>(std::abs(static_cast<int>(n) - static_cast<int>(r)));
    if (changed & 16) {
      intensities_[m] =
          static_cast<std::uint16_t>(intensity_.Decompress(d, intensities_[m], std::min(m, 3u)));
    }
    // Runs even when the intensity bit is clear: unchanged means equal to the last intensity seen
    // with the same m, not to that of the previous point.
    last_.Intensity = intensities_[m];
    if (changed & 8) {
      last_.Classification = static_cast<std::uint8_t>(
          d.DecodeSymbol(Lazy(classification_[last_.Classification], 256)));
    }
    if (changed & 4) {
      const std::uint32_t v = d.DecodeSymbol(scan_angle_[last_.ScanDirection()]);
      // The correction wraps at 256: 250 and a symbol of 10 give 4.
      last_.ScanAngle = static_cast<std::uint8_t>(v + last_.ScanAngle);
    }
    if (changed & 2) {
      last_.UserData =
          static_cast<std::uint8_t>(d.DecodeSymbol(Lazy(user_data_[last_.UserData], 256)));
    }
    if (changed & 1) {
      last_.PointSource =
          static_cast<std::uint16_t>(point_source_.Decompress(d, last_.PointSource));
    }
    const unsigned single = n == 1 ? 1 : 0;
    // The median is asked for its prediction before dx is added to it; the encoder's state can
    // only be followed in that order.
    const std::int32_t dx = dx_.Decompress(d, median_x_[m].Prediction(), single);
    last_.X = Wrap32(std::int64_t{last_.X} + dx);
    median_x_[m].Add(dx);
    const unsigned kx = dx_.K();
    // K() of the dx just decoded picks the context, rounded down to even so that the last bit can
    // tell single returns. With kx = 7 a single return takes context 7 (1 + 6); from kx = 20 on it
    // is 20 or 21, the last of the 22.
    const std::int32_t dy =
        dy_.Decompress(d, median_y_[m].Prediction(), single + (kx < 20 ? (kx & ~1u) : 20));
    last_.Y = Wrap32(std::int64_t{last_.Y} + dy);
    median_y_[m].Add(dy);
    const unsigned k = (kx + dy_.K()) / 2;
    // Z is predicted from the last height with the same distance l between return number and
    // number of returns, not from the previous point. The contexts reach 19, the last of the 20.
    heights_[l] = z_.Decompress(d, heights_[l], single + (k < 18 ? (k & ~1u) : 18));
    last_.Z = heights_[l];
    last_.Store(out);
  }

 private:
  Point10 last_;
  std::array<std::uint16_t, 16> intensities_{};
  std::array<std::int32_t, 8> heights_{};
  std::array<LazStreamingMedian, 16> median_x_;
  std::array<LazStreamingMedian, 16> median_y_;
  LazSymbolModel changed_values_{64};
  std::array<std::unique_ptr<LazSymbolModel>, 256> bit_byte_;
  std::array<std::unique_ptr<LazSymbolModel>, 256> classification_;
  std::array<std::unique_ptr<LazSymbolModel>, 256> user_data_;
  LazSymbolModel scan_angle_[2] = {LazSymbolModel(256), LazSymbolModel(256)};
  LazIntegerDecompressor intensity_{16, 4};
  LazIntegerDecompressor point_source_{16, 1};
  LazIntegerDecompressor dx_{32, 2};
  LazIntegerDecompressor dy_{32, 22};
  LazIntegerDecompressor z_{32, 20};
};

// The true median of three.
std::int32_t MedianOfThree(const std::array<std::int32_t, 3>& v) {
  // Works for equal values too. For {5, 1, 3} both tests against v[0] fail, then 1 < 3 gives v[2],
  // which is 3.
  if (v[0] < v[1]) {
    if (v[1] < v[2]) return v[1];
    return v[0] < v[2] ? v[2] : v[0];
  }
  if (v[0] < v[2]) return v[0];
  return v[1] < v[2] ? v[2] : v[1];
}

// Predicts X and Y from the median of the last three differences, whatever the returns, and the
// other fields from the previous point.
class Point10Version1 : public LazPointwiseItem {
 public:
  void Start(const std::uint8_t* raw) override { last_.Load(raw); }

  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    // The coordinates come before the changed-values symbol here, the reverse of version 2.
    const std::int32_t dx = dx_.Decompress(d, MedianOfThree(diffs_x_), 0);
    last_.X = Wrap32(std::int64_t{last_.X} + dx);
    const unsigned kx = dx_.K();
    // Capped at 19 because dy_ has 20 contexts; z_ has as many and the same cap.
    const std::int32_t dy = dy_.Decompress(d, MedianOfThree(diffs_y_), std::min(kx, 19u));
    last_.Y = Wrap32(std::int64_t{last_.Y} + dy);
    const unsigned k = (kx + dy_.K()) / 2;
    last_.Z = z_.Decompress(d, last_.Z, std::min(k, 19u));
    // The top two bits are swapped against version 2: 32 is the intensity and 16 the bit byte.
    const std::uint32_t changed = d.DecodeSymbol(changed_values_);
    if (changed & 32) {
      last_.Intensity = static_cast<std::uint16_t>(intensity_.Decompress(d, last_.Intensity));
    }
    if (changed & 16) {
      last_.BitByte =
          static_cast<std::uint8_t>(d.DecodeSymbol(Lazy(bit_byte_[last_.BitByte], 256)));
    }
    if (changed & 8) {
      last_.Classification = static_cast<std::uint8_t>(
          d.DecodeSymbol(Lazy(classification_[last_.Classification], 256)));
    }
    if (changed & 4) {
      // The context depends on k, left from the coordinates: 1 when it is below 3, otherwise 0.
      last_.ScanAngle =
          static_cast<std::uint8_t>(scan_angle_.Decompress(d, last_.ScanAngle, k < 3 ? 1 : 0));
    }
    if (changed & 2) {
      last_.UserData =
          static_cast<std::uint8_t>(d.DecodeSymbol(Lazy(user_data_[last_.UserData], 256)));
    }
    if (changed & 1) {
      last_.PointSource =
          static_cast<std::uint16_t>(point_source_.Decompress(d, last_.PointSource));
    }
    // Overwrites the oldest of the three differences, once both predictions have been made. The
    // slots start at zero, so the first two points take their medians with zeros among them.
    diffs_x_[position_] = dx;
    diffs_y_[position_] = dy;
    position_ = position_ == 2 ? 0 : position_ + 1;
    last_.Store(out);
  }

 private:
  Point10 last_;
  std::array<std::int32_t, 3> diffs_x_{};
  std::array<std::int32_t, 3> diffs_y_{};
  unsigned position_ = 0;
  LazSymbolModel changed_values_{64};
  std::array<std::unique_ptr<LazSymbolModel>, 256> bit_byte_;
  std::array<std::unique_ptr<LazSymbolModel>, 256> classification_;
  std::array<std::unique_ptr<LazSymbolModel>, 256> user_data_;
  LazIntegerDecompressor dx_{32, 1};
  LazIntegerDecompressor dy_{32, 20};
  LazIntegerDecompressor z_{32, 20};
  LazIntegerDecompressor intensity_{16, 1};
  LazIntegerDecompressor scan_angle_{8, 2};
  LazIntegerDecompressor point_source_{16, 1};
};

}  // namespace

// Any version other than 1 gets the version 2 decoder, so the caller has to have checked it.
std::unique_ptr<LazPointwiseItem> MakeLazPoint10(unsigned version) {
  if (version == 1) return std::make_unique<Point10Version1>();
  return std::make_unique<Point10Version2>();
}

}  // namespace pelmora
