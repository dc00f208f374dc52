// What the engine knows of Unicode without ICU, checked against the ICU of this machine: the
// non-spacing marks of its table, and its UTF-8 and UTF-16 conversions, ill-formed input too.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <random>
#include <string>

#include "conversion/messages/utf.h"
#include "conversion/text/nonspacing_marks.h"

namespace pelmora {
namespace {

std::u16string IcuFromUtf8(const std::string& bytes) {
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string IcuToUtf8(const std::u16string& text) {
  std::string out;
  icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
  return out;
}

// Splits `bytes` into characters as U8_NEXT does: each one's code point (negative when
// ill-formed) and where it ends.
std::vector<std::pair<std::int64_t, std::size_t>> IcuCharacters(const std::string& bytes) {
  std::vector<std::pair<std::int64_t, std::size_t>> out;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const int32_t length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    out.emplace_back(c, static_cast<std::size_t>(i));
  }
  return out;
}

std::vector<std::pair<std::int64_t, std::size_t>> OwnCharacters(const std::string& bytes) {
  std::vector<std::pair<std::int64_t, std::size_t>> out;
  for (std::size_t at = 0; at < bytes.size();) {
    const char32_t c = NextUtf8Character(bytes, at);
    out.emplace_back(c == kIllFormedUtf8 ? -1 : static_cast<std::int64_t>(c), at);
  }
  return out;
}

TEST(UnicodeTablesTest, NonSpacingMarksAreIcusForEveryCodeUnit) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    ASSERT_EQ(IsNonSpacingMark(static_cast<char16_t>(c)), u_charType(c) == U_NON_SPACING_MARK)
        << std::hex << static_cast<unsigned>(c) << ": run tools/gen_nonspacing_marks.sh";
  }
}

// Every sequence of one to three bytes, and random longer ones rich in leads and trails: the same
// characters, the same U+FFFD for each broken part, as ICU gives.
TEST(UnicodeTablesTest, Utf8ReadsAsIcuReadsIt) {
  auto check = [](const std::string& bytes) {
    ASSERT_EQ(FromUtf8(bytes), IcuFromUtf8(bytes)) << ::testing::PrintToString(bytes);
    ASSERT_EQ(OwnCharacters(bytes), IcuCharacters(bytes)) << ::testing::PrintToString(bytes);
  };
  for (int a = 0; a < 256; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) {
      check({static_cast<char>(a), static_cast<char>(b)});
      if (a < 0xC0) continue;  // a third byte changes nothing after a byte that begins nothing
      for (int c = 0; c < 256; ++c) {
        check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      }
    }
  }
  const std::string alphabet = "a\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0\xc1\xc2\xdf\xe0\xe1\xed\xee"
                               "\xef\xf0\xf1\xf3\xf4\xf5\xff";
  std::mt19937 random(8);
  for (int round = 0; round < 200000; ++round) {
    std::string bytes(1 + random() % 9, 'a');
    for (char& byte : bytes) byte = alphabet[random() % alphabet.size()];
    check(bytes);
  }
}

TEST(UnicodeTablesTest, Utf16WritesAsIcuWritesIt) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const std::u16string text = {u'a', static_cast<char16_t>(c), u'b'};
    ASSERT_EQ(ToUtf8(text), IcuToUtf8(text)) << std::hex << static_cast<unsigned>(c);
  }
  const char16_t alphabet[] = {u'a', 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDBFF,
                               0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
  std::mt19937 random(16);
  for (int round = 0; round < 100000; ++round) {
    std::u16string text(1 + random() % 6, u'a');
    for (char16_t& unit : text) unit = alphabet[random() % std::size(alphabet)];
    ASSERT_EQ(ToUtf8(text), IcuToUtf8(text)) << ::testing::PrintToString(ToUtf8(text));
  }
}

}  // namespace
}  // namespace pelmora
