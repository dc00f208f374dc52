// Turning a fuzzer's bytes into what the engine takes: UTF-16 text, a choice from a short
// list, a scratch folder for files. Shared by the targets in this folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::fuzz {

// Bytes below 80 are their ASCII unit; a byte 80 to FD and the next make one unit below
// U+7E00, FE and the next a surrogate half, FF and the next a unit from U+FF00: every kind
// of unit is reachable while plain text stays plain.
inline std::u16string FuzzText(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned byte = data[i];
    if (byte < 0x80) {
      text.push_back(static_cast<char16_t>(byte));
      continue;
    }
    const unsigned next = i + 1 < size ? data[++i] : 0;
    if (byte == 0xFF) {
      text.push_back(static_cast<char16_t>(0xFF00 | next));
    } else if (byte == 0xFE) {
      text.push_back(static_cast<char16_t>((next < 0x80 ? 0xD800 : 0xDC00) | next));
    } else {
      text.push_back(static_cast<char16_t>((byte - 0x80) << 8 | next));
    }
  }
  return text;
}

// Takes the first byte of the input (0 when there is none) and drops it.
inline std::uint8_t TakeByte(const std::uint8_t*& data, std::size_t& size) {
  if (size == 0) return 0;
  --size;
  return *data++;
}

// A folder of this process's own, removed at exit, for the files a target writes.
const std::string& ScratchFolder();

// For targets that run whole conversions, from LLVMFuzzerInitialize: a file that grows past
// 16 MB is a fault of its own, so writes beyond fail there (the runs then end "not written")
// instead of filling the disk. libFuzzer would take the signal such a write raises for a crash:
// a flag that tells it to leave the signal alone is added to its arguments.
void LimitFileSize(int* argc, char*** argv);

// Writes `bytes` to `path`, replacing it; aborts when it cannot.
void WriteFile(const std::string& path, std::string_view bytes);

// The whole content of `path`, or "(missing)" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace pelmora::fuzz
