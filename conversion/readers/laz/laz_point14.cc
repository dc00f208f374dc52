/*
 * Decodes the 30-byte point core of layered chunks, where each group of fields has its own byte
 * stream and decoder. Up to four scanner channels keep separate contexts, each with its previous
 * record, predictions and models, and all of them draw on the same decoders. Decode reads the
 * changed-values symbol, the channel, the returns and X/Y from the first layer, and these then
 * choose the models for the other layers. It returns the context that the items decoded after it
 * are to use. Start has to come first, as it makes the context that Decode begins in.
 */
#include "conversion/readers/laz/laz_point14.h"

#include <algorithm>
#include <array>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_gps_time.h"
#include "conversion/readers/laz/laz_integer_decompressor.h"
#include "conversion/readers/laz/laz_streaming_median.h"

namespace pelmora {
namespace {

using laz::Lazy;
using laz::Wrap32;

// Which of the 6 X/Y predictions a point takes, by its number of returns (row) and return number.
constexpr std::uint8_t kReturnMap[16][16] = {{0, 1, 2, 3, 4, 5, 3, 4, 4, 5, 5, 5, 5, 5, 5, 5},
                                             {1, 0, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
                                             {2, 1, 2, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3},
                                             {3, 3, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
                                             {4, 3, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
                                             {5, 3, 4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
                                             {3, 3, 4, 4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4},
                                             {4, 3, 4, 4, 4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4},
                                             {4, 3, 4, 4, 4, 4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4},
                                             {5, 3, 4, 4, 4, 4, 4, 4, 4, 5, 4, 4, 4, 4, 4, 4},
                                             {5, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 4, 4, 4, 4, 4},
                                             {5, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 4, 4, 4},
                                             {5, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 4, 4},
                                             {5, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 4},
                                             {5, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5},
                                             {5, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5}};

// The layers, in the order of their sizes in the chunk.
enum Layer : unsigned {
  // These values index decoders_ and present_ as well as the layers handed to Start, so changing
  // their order would make a field read another field's bytes.
  kReturnsXY,
  kZ,
  kClassification,
  kFlags,
  kIntensity,
  kScanAngle,
  kUserData,
  kPointSource,
  kGpsTime
};

struct Record14 {
  std::int32_t X = 0, Y = 0, Z = 0;
  std::uint16_t Intensity = 0;
  unsigned ReturnNumber = 0, Returns = 0;
  unsigned ClassificationFlags = 0, Channel = 0, ScanDirection = 0, Edge = 0;
  std::uint8_t Classification = 0, UserData = 0;
  std::uint16_t ScanAngle = 0;
  std::uint16_t PointSource = 0;
  std::uint64_t GpsTime = 0;
  // Not part of the stored record: it remembers whether the channel's last record changed its GPS
  // time, for PreviousClass.
  bool GpsTimeChanged = false;

  void Load(const std::uint8_t* p) {
    X = static_cast<std::int32_t>(laz::Get32(p));
    Y = static_cast<std::int32_t>(laz::Get32(p + 4));
    Z = static_cast<std::int32_t>(laz::Get32(p + 8));
    Intensity = laz::Get16(p + 12);
    ReturnNumber = p[14] & 15u;
    Returns = p[14] >> 4;
    ClassificationFlags = p[15] & 15u;
    Channel = (p[15] >> 4) & 3u;
    ScanDirection = (p[15] >> 6) & 1u;
    Edge = p[15] >> 7;
    Classification = p[16];
    UserData = p[17];
    ScanAngle = laz::Get16(p + 18);
    PointSource = laz::Get16(p + 20);
    GpsTime = laz::Get64(p + 22);
  }
  void Store(std::uint8_t* p) const {
    laz::Put32(p, static_cast<std::uint32_t>(X));
    laz::Put32(p + 4, static_cast<std::uint32_t>(Y));
    laz::Put32(p + 8, static_cast<std::uint32_t>(Z));
    laz::Put16(p + 12, Intensity);
    // Packed without masks, so the fields have to stay within their bits: 4 for each return count
    // and for the flags, 2 for the channel, 1 for each of the others. Decode keeps them there.
    p[14] = static_cast<std::uint8_t>(ReturnNumber | (Returns << 4));
    p[15] = static_cast<std::uint8_t>(ClassificationFlags | (Channel << 4) | (ScanDirection << 6) |
                                      (Edge << 7));
    p[16] = Classification;
    p[17] = UserData;
    laz::Put16(p + 18, ScanAngle);
    laz::Put16(p + 20, PointSource);
    laz::Put64(p + 22, GpsTime);
  }
  // The previous point's class for the changed-values model: 0 to 7.
  unsigned PreviousClass() const {
    return (ReturnNumber == 1 ? 1u : 0u) + (ReturnNumber >= Returns ? 2u : 0u) +
           (GpsTimeChanged ? 4u : 0u);
  }
};

// What one scanner channel keeps: its previous record, predictions and models.
struct Context14 {
  // A channel begins with the seed's height and intensity in every slot, so its first predictions
  // are close to a real record and not zero.
  explicit Context14(const Record14& seed) : last(seed), gps(true, seed.GpsTime) {
    last.GpsTimeChanged = false;
    heights.fill(seed.Z);
    intensities.fill(seed.Intensity);
  }

  Record14 last;
  // Twelve medians: the six values of kReturnMap, each with and without a changed GPS time.
  std::array<LazStreamingMedian, 12> median_x;
  std::array<LazStreamingMedian, 12> median_y;
  std::array<std::int32_t, 8> heights{};
  std::array<std::uint16_t, 8> intensities{};
  LazGpsSequences gps;
  std::array<std::unique_ptr<LazSymbolModel>, 8> changed_values;
  LazSymbolModel channel{3};
  std::array<std::unique_ptr<LazSymbolModel>, 16> returns;
  std::array<std::unique_ptr<LazSymbolModel>, 16> return_number;
  LazSymbolModel return_number_same_time{13};
  LazIntegerDecompressor dx{32, 2};
  LazIntegerDecompressor dy{32, 22};
  LazIntegerDecompressor z{32, 20};
  std::array<std::unique_ptr<LazSymbolModel>, 64> classification;
  std::array<std::unique_ptr<LazSymbolModel>, 64> flags;
  LazIntegerDecompressor intensity{16, 4};
  LazIntegerDecompressor scan_angle{16, 2};
  std::array<std::unique_ptr<LazSymbolModel>, 64> user_data;
  LazIntegerDecompressor point_source{16, 1};
};

class Point14 : public LazPoint14 {
 public:
  explicit Point14(unsigned version) : version_(version) {}

  // Makes the context of the seed's channel and returns that channel, the first item context.
  // Empty layers are marked and their decoders left unstarted.
  unsigned Start(const std::uint8_t* raw, const LazLayer* layers) override {
    Record14 seed;
    seed.Load(raw);
    current_ = seed.Channel;
    contexts_[current_] = std::make_unique<Context14>(seed);
    for (unsigned i = 0; i < kLazPoint14Layers; ++i) {
      present_[i] = layers[i].Size != 0;
      if (present_[i]) {
        decoders_[i].Start(layers[i].Begin, layers[i].Begin + layers[i].Size);
      }
    }
    return current_;
  }

  unsigned Decode(std::uint8_t* out) override;

  void BytesTaken(std::vector<std::uint64_t>& taken) const override {
    for (unsigned i = 0; i < kLazPoint14Layers; ++i) {
      taken.push_back(present_[i] ? decoders_[i].BytesTaken() : 0);
    }
  }

 private:
  unsigned version_;
  std::array<std::unique_ptr<Context14>, 4> contexts_;
  unsigned current_ = 0;
  std::array<LazArithmeticDecoder, kLazPoint14Layers> decoders_;
  std::array<bool, kLazPoint14Layers> present_{};
};

unsigned Point14::Decode(std::uint8_t* out) {
  LazArithmeticDecoder& xy = decoders_[kReturnsXY];
  Context14* c = contexts_[current_].get();
  // The model is that of the channel of the previous record, because a change of channel is only
  // known once this symbol is read. Bits: 64 channel, 32 point source, 16 GPS time, 8 scan angle,
  // 4 number of returns, and the low two how the return number moves. A symbol of 22 (16 + 4 + 2)
  // means a new GPS time, a coded number of returns and a return number one lower.
  const std::uint32_t changed =
      xy.DecodeSymbol(Lazy(c->changed_values[c->last.PreviousClass()], 128));
  const bool channel_changed = (changed & 64) != 0;
  if (channel_changed) {
    const unsigned t = xy.DecodeSymbol(c->channel);
    // The symbol is 0 to 2 and counts from the channel after the current one, so it can never name
    // the current one: from channel 2, symbol 1 gives (2 + 1 + 1) & 3 = 0.
    const unsigned channel = (current_ + t + 1) & 3u;
    // A channel met for the first time starts from the last record of the channel being left; one
    // met before goes on from its own.
    if (!contexts_[channel]) contexts_[channel] = std::make_unique<Context14>(c->last);
    current_ = channel;
    c = contexts_[channel].get();
    // A context just made holds a copy of the other channel's record, and with it that channel's
    // number.
    c->last.Channel = channel;
  }
  // Bound after the switch, so that everything below predicts from and writes into the right
  // channel's record.
  Record14& p = c->last;
  const unsigned g = (changed & 16) ? 1 : 0;
  const unsigned n = (changed & 4) ? xy.DecodeSymbol(Lazy(c->returns[p.Returns], 16)) : p.Returns;
  unsigned r = p.ReturnNumber;
  switch (changed & 3) {
    case 1:
      r = (r + 1) & 15u;
      break;
    case 2:
      // Adding 15 modulo 16 is one step down, with 0 going to 15.
      r = (r + 15) & 15u;
      break;
    case 3:
      if (g) {
        r = xy.DecodeSymbol(Lazy(c->return_number[r], 16));
      } else {
        // The 13 symbols stand for steps of 2 to 14, since 0, +1 and -1 have codes of their own
        // above. From return 3, symbol 12 gives (3 + 12 + 2) & 15 = 1.
        r = (r + xy.DecodeSymbol(c->return_number_same_time) + 2) & 15u;
      }
      break;
    default:
      break;
  }
  p.Returns = n;
  p.ReturnNumber = r;
  const unsigned m = kReturnMap[n][r];
  const unsigned l = std::min(n > r ? n - r : r - n, 7u);
  // First return counts 2 and last return 1, so 3 is a single return. PreviousClass weights the
  // same two the other way round.
  const unsigned cpr = (r == 1 ? 2u : 0u) + (r >= n ? 1u : 0u);
  const unsigned i = m * 2 + g;
  const unsigned single = n == 1 ? 1 : 0;

  const std::int32_t dx = c->dx.Decompress(xy, c->median_x[i].Prediction(), single);
  p.X = Wrap32(std::int64_t{p.X} + dx);
  c->median_x[i].Add(dx);
  const unsigned kx = c->dx.K();
  // The size of dx picks the context in even steps, with the odd ones for single returns: kx = 7
  // gives 6 or 7, and anything from 20 up gives 20 or 21.
  const std::int32_t dy =
      c->dy.Decompress(xy, c->median_y[i].Prediction(), single + (kx < 20 ? (kx & ~1u) : 20));
  p.Y = Wrap32(std::int64_t{p.Y} + dy);
  c->median_y[i].Add(dy);
  const unsigned ky = c->dy.K();

  // With no Z layer the height stays that of the channel's previous record, and heights is left
  // alone.
  if (present_[kZ]) {
    const unsigned k = (kx + ky) / 2;
    p.Z = c->z.Decompress(decoders_[kZ], c->heights[l], single + (k < 18 ? (k & ~1u) : 18));
    c->heights[l] = p.Z;
  }
  if (present_[kClassification]) {
    // Only the low five bits of the previous class count, so classes 2 and 34 share their models.
    // Class 2 at a single return takes model 5.
    const unsigned x = (p.Classification & 31u) * 2 + (cpr == 3 ? 1 : 0);
    p.Classification = static_cast<std::uint8_t>(
        decoders_[kClassification].DecodeSymbol(Lazy(c->classification[x], 256)));
  }
  if (present_[kFlags]) {
    // The previous flags, packed just as the decoded symbol is, choose the model: edge 1,
    // direction 0 and flags 3 give 35.
    const unsigned f = p.Edge * 32 + p.ScanDirection * 16 + p.ClassificationFlags;
    const unsigned flags = decoders_[kFlags].DecodeSymbol(Lazy(c->flags[f], 64));
    p.Edge = (flags >> 5) & 1u;
    p.ScanDirection = (flags >> 4) & 1u;
    p.ClassificationFlags = flags & 15u;
  }
  if (present_[kIntensity]) {
    // Eight remembered intensities, by first and last return and by whether the GPS time changed;
    // the decompressor's context uses the returns alone.
    const unsigned j = cpr * 2 + g;
    p.Intensity = static_cast<std::uint16_t>(
        c->intensity.Decompress(decoders_[kIntensity], c->intensities[j], cpr));
    c->intensities[j] = p.Intensity;
  }
  // Both conditions are needed: the bit can be set while the layer is empty, and then there is no
  // started decoder to read from.
  if (present_[kScanAngle] && (changed & 8)) {
    p.ScanAngle =
        static_cast<std::uint16_t>(c->scan_angle.Decompress(decoders_[kScanAngle], p.ScanAngle, g));
  }
  if (present_[kUserData]) {
    // Previous values are grouped by four to share the 64 models: 8 to 11 all use model 2.
    p.UserData = static_cast<std::uint8_t>(
        decoders_[kUserData].DecodeSymbol(Lazy(c->user_data[p.UserData / 4], 256)));
  }
  if (present_[kPointSource] && (changed & 32)) {
    p.PointSource = static_cast<std::uint16_t>(
        c->point_source.Decompress(decoders_[kPointSource], p.PointSource));
  }
  // An unchanged time reads nothing from the layer and repeats the channel's last one.
  if (present_[kGpsTime] && g) {
    c->gps.Decode(decoders_[kGpsTime]);
    p.GpsTime = c->gps.Last();
  }
  p.Store(out);
  // Set only now because PreviousClass needs the earlier value at the top of Decode; it counts for
  // this channel's next record.
  p.GpsTimeChanged = g != 0;
  // Version 4 hands on the channel for every record. Version 3 hands it on only for the record
  // that switches and gives 0 for the others, so after a switch to channel 2 the following items
  // see 2 once and then 0.
  if (version_ >= 4) return current_;
  return channel_changed ? current_ : 0;
}

}  // namespace

// The version changes nothing in how the point itself is decoded, only the context that Decode
// returns.
std::unique_ptr<LazPoint14> MakeLazPoint14(unsigned version) {
  return std::make_unique<Point14>(version);
}

}  // namespace pelmora
