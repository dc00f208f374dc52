/*
 * Decodes the colour, near-infrared, wave packet and extra-byte parts of records whose chunk keeps
 * its values in separate layers, each a byte stream of its own. A factory makes an item, Start
 * gives it the raw first record and the layers, Decode then runs once per record in order, and
 * BytesTaken reports what the layers used. Contexts picks the models and previous values for a
 * record, while the decoders are shared by all contexts, so one stream runs through them and no
 * record can be skipped. A value whose layer is empty keeps its previous value.
 */
#include "conversion/readers/laz/laz_layered_items.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_rgb.h"
#include "conversion/readers/laz/laz_wave_packet.h"

namespace pelmora {
namespace {

// The contexts of one item: per item context its previous values and its models.
template <class Value, class Models>
class Contexts {
 public:
  // Drops every context of an earlier start, so that no model or value carries over, and makes
  // just the seed's. It has to run before Switch, which dereferences the current context.
  void Start(const Value& seed, unsigned context) {
    for (auto& c : contexts_) c.reset();
    current_ = context & 3u;
    contexts_[current_] = std::make_unique<Context>(seed);
  }

  // Switches to item context `x`; gives the models to decode with and the values to predict
  // from and write into.
  std::pair<Models*, Value*> Switch(unsigned x, unsigned version) {
    x &= 3u;
    // Taken before current_ moves, so on a switch these are still the old context's values, which
    // a new context is copied from.
    Value* values = &contexts_[current_]->last;
    if (x != current_) {
      current_ = x;
      if (!contexts_[x]) {
        contexts_[x] = std::make_unique<Context>(*values);
        // The new context now has its own copy; writing through the old pointer would change the
        // context just left.
        values = &contexts_[x]->last;
      } else if (version >= 4) {
        values = &contexts_[x]->last;
      }
    }
    // In version 3, a switch to a context that exists pairs its models with the old context's
    // values, and the decoded values are written there too. Going from 0 back to 1, the first
    // record updates context 0's values; a second record in 1 finds x equal to current_ and uses
    // context 1's own.
    return {&contexts_[current_]->models, values};
  }

 private:
  struct Context {
    explicit Context(const Value& seed) : last(seed) {}
    Value last;
    Models models;
  };
  std::array<std::unique_ptr<Context>, 4> contexts_;
  unsigned current_ = 0;
};

// The layers of an item: a decoder on each that is not empty.
template <std::size_t kLayers>
class Layers {
 public:
  // Sets present_ anew for each layer and leaves the decoder of an empty one unstarted, so Present
  // has to be asked before Decoder is used.
  void Start(const LazLayer* layers) {
    for (std::size_t i = 0; i < kLayers; ++i) {
      present_[i] = layers[i].Size != 0;
      if (present_[i]) decoders_[i].Start(layers[i].Begin, layers[i].Begin + layers[i].Size);
    }
  }
  bool Present(std::size_t i) const { return present_[i]; }
  LazArithmeticDecoder& Decoder(std::size_t i) { return decoders_[i]; }
  // Appends one count per layer, 0 for an empty one, so that the counts stay in step with the
  // layers.
  void BytesTaken(std::vector<std::uint64_t>& taken) const {
    for (std::size_t i = 0; i < kLayers; ++i) {
      taken.push_back(present_[i] ? decoders_[i].BytesTaken() : 0);
    }
  }

 private:
  std::array<LazArithmeticDecoder, kLayers> decoders_;
  std::array<bool, kLayers> present_{};
};

// With its layer empty, each record repeats the colour of the raw first record, because the
// contexts are all copied from that seed and nothing changes them.
class Rgb14 : public LazLayeredItem {
 public:
  explicit Rgb14(unsigned version) : version_(version) {}
  std::size_t Layers() const override { return 1; }
  void Start(const std::uint8_t* raw, unsigned context, const LazLayer* layers) override {
    LazColour seed;
    seed.Load(raw);
    contexts_.Start(seed, context);
    layers_.Start(layers);
  }
  void Decode(std::uint8_t* out, unsigned context) override {
    auto [models, colour] = contexts_.Switch(context, version_);
    if (layers_.Present(0)) models->Decode(layers_.Decoder(0), *colour);
    colour->Store(out);
  }
  void BytesTaken(std::vector<std::uint64_t>& taken) const override { layers_.BytesTaken(taken); }

 private:
  unsigned version_;
  Contexts<LazColour, LazRgbModels> contexts_;
  // The namespace is needed here: inside the class, plain Layers names the member function and
  // hides the template.
  pelmora::Layers<1> layers_;
};

struct ColourAndNir {
  LazColour Colour;
  std::uint16_t Nir = 0;
};

struct NirModels {
  LazRgbModels Rgb;
  LazSymbolModel ByteUsed{4};
  LazSymbolModel Low{256};
  LazSymbolModel High{256};
};

// The two layers are independent: either may be empty while the other still changes its part of
// the values.
class RgbNir14 : public LazLayeredItem {
 public:
  explicit RgbNir14(unsigned version) : version_(version) {}
  std::size_t Layers() const override { return 2; }
  void Start(const std::uint8_t* raw, unsigned context, const LazLayer* layers) override {
    ColourAndNir seed;
    seed.Colour.Load(raw);
    // The NIR value follows the six bytes of the RGB part.
    seed.Nir = laz::Get16(raw + 6);
    contexts_.Start(seed, context);
    layers_.Start(layers);
  }
  void Decode(std::uint8_t* out, unsigned context) override {
    auto [models, values] = contexts_.Switch(context, version_);
    if (layers_.Present(0)) models->Rgb.Decode(layers_.Decoder(0), values->Colour);
    if (layers_.Present(1)) {
      LazArithmeticDecoder& d = layers_.Decoder(1);
      // Bit 0 says that the low byte changes, bit 1 the high byte. Each sum wraps within its byte
      // and carries nothing over: from 0x01FF, symbol 1 and a correction of 2 give a low byte of
      // 1, so 0x0101.
      const std::uint32_t s = d.DecodeSymbol(models->ByteUsed);
      unsigned low = values->Nir & 0xFFu;
      unsigned high = values->Nir >> 8;
      if (s & 1) low = (d.DecodeSymbol(models->Low) + low) & 0xFFu;
      if (s & 2) high = (d.DecodeSymbol(models->High) + high) & 0xFFu;
      values->Nir = static_cast<std::uint16_t>(low | (high << 8));
    }
    values->Colour.Store(out);
    laz::Put16(out + 6, values->Nir);
  }
  void BytesTaken(std::vector<std::uint64_t>& taken) const override { layers_.BytesTaken(taken); }

 private:
  unsigned version_;
  Contexts<ColourAndNir, NirModels> contexts_;
  pelmora::Layers<2> layers_;
};

class WavePacket14 : public LazLayeredItem {
 public:
  explicit WavePacket14(unsigned version) : version_(version) {}
  std::size_t Layers() const override { return 1; }
  void Start(const std::uint8_t* raw, unsigned context, const LazLayer* layers) override {
    LazWavePacket seed;
    seed.Load(raw);
    contexts_.Start(seed, context);
    layers_.Start(layers);
  }
  void Decode(std::uint8_t* out, unsigned context) override {
    auto [models, packet] = contexts_.Switch(context, version_);
    if (layers_.Present(0)) models->Decode(layers_.Decoder(0), *packet);
    packet->Store(out);
  }
  void BytesTaken(std::vector<std::uint64_t>& taken) const override { layers_.BytesTaken(taken); }

 private:
  unsigned version_;
  Contexts<LazWavePacket, LazWavePacketModels> contexts_;
  pelmora::Layers<1> layers_;
};

// One 256-symbol model per byte, made when the byte's layer first needs it.
struct ByteModels {
  std::vector<std::unique_ptr<LazSymbolModel>> PerByte;
};

// The number of layers is the number of extra bytes, known at run time only, so vectors take the
// place of Layers, whose count is a template argument.
class ExtraBytes14 : public LazLayeredItem {
 public:
  ExtraBytes14(unsigned version, std::size_t size)
      : version_(version), size_(size), decoders_(size), present_(size) {}
  std::size_t Layers() const override { return size_; }
  void Start(const std::uint8_t* raw, unsigned context, const LazLayer* layers) override {
    contexts_.Start(std::vector<std::uint8_t>(raw, raw + size_), context);
    for (std::size_t i = 0; i < size_; ++i) {
      present_[i] = layers[i].Size != 0;
      if (present_[i]) decoders_[i].Start(layers[i].Begin, layers[i].Begin + layers[i].Size);
    }
  }
  void Decode(std::uint8_t* out, unsigned context) override {
    auto [models, bytes] = contexts_.Switch(context, version_);
    // Contexts default-constructs its models and cannot pass the size on, so the slots are made at
    // the first record decoded in each context.
    if (models->PerByte.empty()) models->PerByte.resize(size_);
    for (std::size_t i = 0; i < size_; ++i) {
      // A byte without a layer keeps its previous value and never gets a model.
      if (!present_[i]) continue;
      (*bytes)[i] = static_cast<std::uint8_t>(
          (*bytes)[i] + decoders_[i].DecodeSymbol(laz::Lazy(models->PerByte[i], 256)));
    }
    std::copy(bytes->begin(), bytes->end(), out);
  }
  void BytesTaken(std::vector<std::uint64_t>& taken) const override {
    for (std::size_t i = 0; i < size_; ++i) {
      taken.push_back(present_[i] ? decoders_[i].BytesTaken() : 0);
    }
  }

 private:
  unsigned version_;
  std::size_t size_;
  Contexts<std::vector<std::uint8_t>, ByteModels> contexts_;
  std::vector<LazArithmeticDecoder> decoders_;
  std::vector<bool> present_;
};

}  // namespace

std::unique_ptr<LazLayeredItem> MakeLazRgb14(unsigned version) {
  return std::make_unique<Rgb14>(version);
}

std::unique_ptr<LazLayeredItem> MakeLazRgbNir14(unsigned version) {
  return std::make_unique<RgbNir14>(version);
}

std::unique_ptr<LazLayeredItem> MakeLazWavePacket14(unsigned version) {
  return std::make_unique<WavePacket14>(version);
}

std::unique_ptr<LazLayeredItem> MakeLazExtraBytes14(unsigned version, std::size_t size) {
  return std::make_unique<ExtraBytes14>(version, size);
}

}  // namespace pelmora
