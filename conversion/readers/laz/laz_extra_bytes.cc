/*
 * Decodes each extra byte as a change from the same byte of the point before, which both versions
 * keep in `last_`. Start must fill it from the raw first point before the first Decode, and Decode
 * updates it before copying it out, so points can only be decoded in order.
 */
#include "conversion/readers/laz/laz_extra_bytes.h"

#include <algorithm>
#include <vector>

#include "conversion/readers/laz/laz_bytes.h"
#include "conversion/readers/laz/laz_integer_decompressor.h"

namespace pelmora {
namespace {

class ExtraBytesVersion2 : public LazPointwiseItem {
 public:
  // The models are made as the bytes first need them: a record may have thousands.
  explicit ExtraBytesVersion2(std::size_t size) : last_(size), models_(size) {}
  void Start(const std::uint8_t* raw) override { std::copy_n(raw, last_.size(), last_.begin()); }
  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    for (std::size_t i = 0; i < last_.size(); ++i) {
      // The sum wraps at 256, which is how a byte goes down: 250 and symbol 10 give 260, stored as
      // 4.
      last_[i] = static_cast<std::uint8_t>(last_[i] + d.DecodeSymbol(laz::Lazy(models_[i], 256)));
    }
    std::copy(last_.begin(), last_.end(), out);
  }

 private:
  std::vector<std::uint8_t> last_;
  std::vector<std::unique_ptr<LazSymbolModel>> models_;
};

class ExtraBytesVersion1 : public LazPointwiseItem {
 public:
  explicit ExtraBytesVersion1(std::size_t size)
      : last_(size), bytes_(8, static_cast<unsigned>(size)) {}
  void Start(const std::uint8_t* raw) override { std::copy_n(raw, last_.size(), last_.begin()); }
  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    for (std::size_t i = 0; i < last_.size(); ++i) {
      // The byte's index is its context, so each position has its own model for the corrector's
      // bit count. The 8-bit decompressor wraps its result into 0 to 255, so the cast loses
      // nothing.
      last_[i] =
          static_cast<std::uint8_t>(bytes_.Decompress(d, last_[i], static_cast<unsigned>(i)));
    }
    std::copy(last_.begin(), last_.end(), out);
  }

 private:
  std::vector<std::uint8_t> last_;
  LazIntegerDecompressor bytes_;
};

}  // namespace

std::unique_ptr<LazPointwiseItem> MakeLazExtraBytes(unsigned version, std::size_t size) {
  if (version == 1) return std::make_unique<ExtraBytesVersion1>(size);
  return std::make_unique<ExtraBytesVersion2>(size);
}

}  // namespace pelmora
