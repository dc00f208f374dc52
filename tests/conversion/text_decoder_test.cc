#include "conversion/text/text_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {
namespace {

struct Decoded {
  bool ok = true;
  std::u16string text;
  bool operator==(const Decoded&) const = default;
};

void PrintTo(const Decoded& decoded, std::ostream* os) {
  *os << (decoded.ok ? "ok, " : "failed, ") << decoded.text.size() << " units";
}

// The bytes in blocks of the given sizes (cycled), then an empty last call.
Decoded DecodeInBlocks(int code_page, std::string_view bytes,
                       const std::vector<std::size_t>& sizes) {
  TextDecoder decoder(code_page);
  Decoded result;
  for (std::size_t at = 0, i = 0; at < bytes.size(); ++i) {
    const std::size_t size = std::min(sizes[i % sizes.size()], bytes.size() - at);
    result.ok = decoder.Decode(bytes.substr(at, size), false, result.text) && result.ok;
    at += size;
  }
  result.ok = decoder.Decode({}, true, result.text) && result.ok;
  return result;
}

Decoded DecodeWhole(int code_page, std::string_view bytes) {
  TextDecoder decoder(code_page);
  Decoded result;
  result.ok = decoder.Decode(bytes, true, result.text);
  return result;
}

// An empty view has no data pointer: after a UTF-16 mark it once reached memcpy as null.
TEST(TextDecoderTest, EmptyBlocksAfterAMarkAreNothing) {
  for (const std::string_view mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(mark)));
    TextDecoder decoder(1252);
    std::u16string text;
    EXPECT_TRUE(decoder.Decode(mark, false, text));
    EXPECT_TRUE(decoder.Decode(std::string_view(), false, text));
    EXPECT_TRUE(decoder.Decode(std::string_view(), true, text));
    EXPECT_EQ(text, u"");
  }
}

// Any cut of the bytes gives the same text and the same verdict, for every encoding: random
// bytes behind each mark (or none), in blocks of random sizes, empty ones included.
TEST(TextDecoderTest, AnyCutGivesTheSameTextAndVerdict) {
  std::mt19937 random(16);
  const std::string_view starts[] = {"",         "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF",
                                     "\xEF\xBB", "\xFF",         "\xEF"};
  const std::string alphabet = std::string("\x00\x0a\x0d\x1a\x20\x31\x41\x7f", 8) +
                               "\x80\x82\xa0\xbf\xc3\xe3\xed\xef\xf0\xf4\xfe\xff";
  for (const int code_page : {932, 1252, 936}) {
    for (const std::string_view start : starts) {
      for (int round = 0; round < 200; ++round) {
        std::string bytes(start);
        for (std::size_t n = random() % 20; n > 0; --n) {
          bytes += alphabet[random() % alphabet.size()];
        }
        std::vector<std::size_t> sizes(1 + random() % 4);
        for (std::size_t& size : sizes) size = random() % 4;
        if (sizes[0] == 0) sizes.push_back(1);  // so the blocks move on
        ASSERT_EQ(DecodeInBlocks(code_page, bytes, sizes), DecodeWhole(code_page, bytes))
            << code_page << " " << ::testing::PrintToString(bytes);
      }
    }
  }
}

}  // namespace
}  // namespace pelmora
