/*
 * Decodes each wave packet from the one before it, which the item keeps in packet_ and changes in
 * place. The offset follows a rule chosen by a symbol, while size, location and the three Xyz
 * values are corrected from their old values. A record is 29 bytes, packed without padding.
 */
#include "conversion/readers/laz/laz_wave_packet.h"

#include "conversion/readers/laz/laz_bytes.h"

namespace pelmora {

void LazWavePacket::Load(const std::uint8_t* p) {
  Index = p[0];
  Offset = laz::Get64(p + 1);
  PacketSize = laz::Get32(p + 9);
  Location = laz::Get32(p + 13);
  for (int i = 0; i < 3; ++i) Xyz[i] = laz::Get32(p + 17 + 4 * i);
}

void LazWavePacket::Store(std::uint8_t* p) const {
  p[0] = Index;
  laz::Put64(p + 1, Offset);
  laz::Put32(p + 9, PacketSize);
  laz::Put32(p + 13, Location);
  for (int i = 0; i < 3; ++i) laz::Put32(p + 17 + 4 * i, Xyz[i]);
}

void LazWavePacketModels::Decode(LazArithmeticDecoder& d, LazWavePacket& packet) {
  packet.Index = static_cast<std::uint8_t>(d.DecodeSymbol(index_model_));
  // The last offset symbol picks the model for the next one, so it is kept between calls.
  offset_symbol_ = d.DecodeSymbol(offset_models_[offset_symbol_]);
  switch (offset_symbol_) {
    case 1:
      // PacketSize is still the previous packet's here, as the new one is decoded after the
      // switch: offset 1000 and size 256 give 1256.
      packet.Offset += packet.PacketSize;
      break;
    case 2:
      offset_difference_ = offset_model_.Decompress(d, offset_difference_);
      // Widening the signed difference before the unsigned addition lets -16 move the offset back
      // by 16.
      packet.Offset += static_cast<std::uint64_t>(std::int64_t{offset_difference_});
      break;
    case 3:
      packet.Offset = d.ReadInt64();
      break;
    default:
      break;
  }
  packet.PacketSize = static_cast<std::uint32_t>(
      size_model_.Decompress(d, static_cast<std::int32_t>(packet.PacketSize)));
  packet.Location = static_cast<std::uint32_t>(
      location_model_.Decompress(d, static_cast<std::int32_t>(packet.Location)));
  for (unsigned i = 0; i < 3; ++i) {
    packet.Xyz[i] = static_cast<std::uint32_t>(
        xyz_model_.Decompress(d, static_cast<std::int32_t>(packet.Xyz[i]), i));
  }
}

namespace {

class WavePacket13 : public LazPointwiseItem {
 public:
  void Start(const std::uint8_t* raw) override { packet_.Load(raw); }
  void Decode(LazArithmeticDecoder& d, std::uint8_t* out) override {
    models_.Decode(d, packet_);
    packet_.Store(out);
  }

 private:
  LazWavePacket packet_;
  LazWavePacketModels models_;
};

}  // namespace

std::unique_ptr<LazPointwiseItem> MakeLazWavePacket13() { return std::make_unique<WavePacket13>(); }

}  // namespace pelmora
