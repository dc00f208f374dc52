// Decoding a file: the decoder gives the same text and verdict however the bytes are cut
// (empty blocks included), and the lines streamed from the file a block at a time are
// exactly the lines of the whole loaded text, with the encoding error where loading has it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/input/line_source.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/text/text_decoder.h"
#include "conversion/text/text_file.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr int kCodePages[] = {932, 1252, 936, 949, 950, 1251, 874, 1258};

void Check(bool holds) {
  if (!holds) std::abort();
}

struct Decoded {
  bool ok = true;
  std::u16string text;
  bool operator==(const Decoded&) const = default;
};

// Blocks of 0 to 7 bytes in a pattern drawn from `seed`; an empty block is a view of nothing.
Decoded DecodeCut(int code_page, std::string_view bytes, std::uint8_t seed) {
  pelmora::TextDecoder decoder(code_page);
  Decoded result;
  std::uint32_t state = seed * 2654435761u + 1;
  std::size_t at = 0;
  for (int empty_in_a_row = 0; at < bytes.size();) {
    state = state * 1103515245u + 12345u;
    std::size_t size = (state >> 16) % 8;
    if (size == 0 && ++empty_in_a_row > 2) size = 1;
    if (size != 0) empty_in_a_row = 0;
    size = std::min(size, bytes.size() - at);
    const std::string_view block = size == 0 ? std::string_view() : bytes.substr(at, size);
    result.ok = decoder.Decode(block, false, result.text) && result.ok;
    at += size;
  }
  result.ok = decoder.Decode(std::string_view(), true, result.text) && result.ok;
  return result;
}

struct Lines {
  std::vector<std::u16string> lines;
  bool encoding_error = false;
};

Lines AllLines(pelmora::LineSource& source) {
  Lines result;
  try {
    std::u16string_view line;
    while (source.Next(line)) result.lines.emplace_back(line);
  } catch (const pelmora::EEncodingError&) {
    result.encoding_error = true;
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t code_page_choice = pelmora::fuzz::TakeByte(data, size);
  const std::uint8_t cut = pelmora::fuzz::TakeByte(data, size);
  const int code_page = kCodePages[code_page_choice % std::size(kCodePages)];
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  pelmora::TextDecoder whole_decoder(code_page);
  Decoded whole;
  whole.ok = whole_decoder.Decode(bytes, true, whole.text);
  Check(DecodeCut(code_page, bytes, cut) == whole);

  static const std::string path = pelmora::fuzz::ScratchFolder() + "/input.ply";
  pelmora::fuzz::WriteFile(path, bytes);
  Lines loaded;
  try {
    const std::u16string text = pelmora::LoadTextFile(path, code_page);
    Check(whole.ok);
    pelmora::TextLineSource source(text);
    loaded = AllLines(source);
  } catch (const pelmora::EEncodingError&) {
    Check(!whole.ok);
    loaded.encoding_error = true;
  }
  pelmora::TextFileLineSource streamed_source(path, code_page, 1 + cut % 32);
  const Lines streamed = AllLines(streamed_source);
  Check(streamed.encoding_error == loaded.encoding_error);
  if (!loaded.encoding_error) Check(streamed.lines == loaded.lines);
  return 0;
}
