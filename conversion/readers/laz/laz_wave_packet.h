// The wave packet of formats 4, 5, 9 and 10 (29 bytes: descriptor index, byte offset to the
// waveform data, packet size, return point location, x(t), y(t), z(t)): WAVEPACKET13 version 1,
// and the models that WAVEPACKET14 keeps per context for the same steps.
#pragma once

#include <cstdint>
#include <memory>

#include "conversion/readers/laz/laz_integer_decompressor.h"
#include "conversion/readers/laz/laz_item.h"

namespace pelmora {

inline constexpr std::size_t kLazWavePacketSize = 29;

struct LazWavePacket {
  std::uint8_t Index = 0;
  std::uint64_t Offset = 0;
  std::uint32_t PacketSize = 0;
  std::uint32_t Location = 0;  // the return point location's bits
  std::uint32_t Xyz[3] = {0, 0, 0};

  void Load(const std::uint8_t* p);
  void Store(std::uint8_t* p) const;
};

class LazWavePacketModels {
 public:
  // Decodes the packet after `packet`, in place.
  void Decode(LazArithmeticDecoder& decoder, LazWavePacket& packet);

 private:
  std::int32_t offset_difference_ = 0;
  std::uint32_t offset_symbol_ = 0;
  LazSymbolModel index_model_{256};
  LazSymbolModel offset_models_[4] = {LazSymbolModel(4), LazSymbolModel(4), LazSymbolModel(4),
                                      LazSymbolModel(4)};
  LazIntegerDecompressor offset_model_{32, 1};
  LazIntegerDecompressor size_model_{32, 1};
  LazIntegerDecompressor location_model_{32, 1};
  LazIntegerDecompressor xyz_model_{32, 3};
};

std::unique_ptr<LazPointwiseItem> MakeLazWavePacket13();

}  // namespace pelmora
