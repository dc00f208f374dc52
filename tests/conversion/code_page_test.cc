#include "conversion/text/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/text/locale_code_page.h"

namespace pelmora {
namespace {

TEST(CodePageTest, LocaleNamesMapToTheLanguagesCodePage) {
  const struct {
    const char* locale;
    int code_page;
  } rows[] = {
      // clang-format off
      {"ja_JP.UTF-8", 932},  {"ja", 932},           {"zh_CN.GB18030", 936},
      {"zh_SG", 936},        {"zh", 936},           {"zh_TW.UTF-8", 950},
      {"zh_HK.UTF-8", 950},  {"zh_MO", 950},        {"ko_KR.EUC-KR", 949},
      {"cs_CZ.UTF-8", 1250}, {"pl_PL", 1250},       {"hu_HU", 1250},
      {"hr_HR", 1250},       {"ro_RO", 1250},       {"sq_AL", 1250},
      {"sr_RS@latin", 1250}, {"sr_RS.UTF-8@latin", 1250}, {"sr_RS", 1251},
      {"ru_RU.KOI8-R", 1251}, {"uk_UA.UTF-8", 1251}, {"be_BY", 1251},
      {"bg_BG", 1251},       {"mk_MK", 1251},       {"kk_KZ", 1251},
      {"ky_KG", 1251},       {"mn_MN", 1251},       {"tt_RU", 1251},
      {"uz_UZ@cyrillic", 1251}, {"uz_UZ", 1254},    {"el_GR.UTF-8", 1253},
      {"tr_TR.UTF-8", 1254}, {"az_AZ", 1254},       {"he_IL", 1255},
      {"ar_EG.UTF-8", 1256}, {"fa_IR", 1256},       {"ur_PK", 1256},
      {"et_EE", 1257},       {"lv_LV", 1257},       {"lt_LT", 1257},
      {"vi_VN", 1258},       {"th_TH.TIS-620", 874}, {"en_US.UTF-8", 1252},
      {"de_DE@euro", 1252},  {"fr_FR", 1252},       {"hi_IN", 1252},
      {"C", 1252},           {"C.UTF-8", 1252},     {"POSIX", 1252},
      {"", 1252},            {"JA_jp", 932},        {"zz", 1252},
      {"sr_ME", 1251},       {"be_BY@latin", 1250}, {"az_IR", 1256},
      // clang-format on
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.locale);
    EXPECT_EQ(LegacyCodePageForLocale(row.locale), row.code_page);
  }
}

TEST(CodePageTest, EveryCodePageOpensAndKeepsAsciiAsItIs) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  const std::u16string wide(ascii.begin(), ascii.end());
  for (int number :
       {932, 936, 949, 950, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    SCOPED_TRACE(number);
    CodePage code_page(number);
    EXPECT_EQ(code_page.Number(), number);
    std::u16string decoded;
    code_page.Decode(ascii, true, decoded);
    EXPECT_EQ(decoded, wide);
    std::string encoded;
    code_page.Encode(wide, encoded);
    EXPECT_EQ(encoded, ascii);  // no byte-order mark, nothing added
  }
}

TEST(CodePageTest, EncodeWritesQuestionMarksForWhatTheCodePageLacks) {
  const struct {
    int code_page;
    std::u16string_view text;
    std::string bytes;
  } rows[] = {
      {1252, u"\u20ac caf\u00e9", "\x80 caf\xe9"},
      {1252, u"\u3042\U0001F600x", "??x"},  // a surrogate pair is one character
      {1252, u"a\xd800-\xdc00", "a?-?"},  // lone surrogates
      {932, u"\u3042\u4e00 1.5", "\x82\xa0\x88\xea 1.5"},
      {932, u"\u00e9\u0410", "?\x84\x40"},
      {1251, u"\u0416\u00e9", "\xc6?"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.text));
    CodePage code_page(row.code_page);
    std::string out = "kept ";
    code_page.Encode(row.text, out);
    EXPECT_EQ(out, "kept " + row.bytes);
  }
}

TEST(CodePageTest, DecodeReplacesInvalidBytesAndNeverFails) {
  const struct {
    int code_page;
    std::string bytes;
    std::u16string text;
  } rows[] = {
      {1252, "\x80\xe9 x", u"\u20ac\u00e9 x"},
      {1251, "\xc6\xe6", u"\u0416\u0436"},
      {932, "\x82\xa0\x41\x88\xea", u"\u3042A\u4e00"},
      {932, "\x83\x5c", u"\u30bd"},  // the trail byte is the ASCII backslash
      {932, "1 \x82", u"1 \ufffd"},  // a lead byte cut by the end of the text
      {936, "\xc4\xe3\x31", u"\u4f601"},
      {949, "\xb0\xa1", u"\uac00"},
      {950, "\xa4\x40", u"\u4e00"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bytes);
    CodePage code_page(row.code_page);
    std::u16string out;
    code_page.Decode(row.bytes, true, out);
    EXPECT_EQ(out, row.text);
  }
}

constexpr int kLegacyCodePages[] = {932, 936, 949, 950, 874, 1250, 1251,
                                    1252, 1253, 1254, 1255, 1256, 1257, 1258};

std::u16string DecodeWhole(int number, std::string_view bytes) {
  CodePage code_page(number);
  std::u16string out;
  code_page.Decode(bytes, true, out);
  return out;
}

// An ASCII byte that cannot finish a double-byte character reads as itself after any other
// byte: ICU's Windows-932 table alone would make 1A, 1C and 7F three other controls, and 1A
// separates fields.
TEST(CodePageTest, AsciiThatCannotBeASecondByteReadsAsItselfAfterAnyByte) {
  EXPECT_EQ(DecodeWhole(932, "\x82\xa0\x7f\x1a\x1c"), u"\u3042\x7f\x1a\x1c");
  EXPECT_EQ(DecodeWhole(932, "\x82\x7f"), u"\ufffd\x7f");
  for (const int number : kLegacyCodePages) {
    SCOPED_TRACE(number);
    for (int first = 0x80; first <= 0xFF; ++first) {
      const std::string lead(1, static_cast<char>(first));
      const std::u16string lead_text = DecodeWhole(number, lead);
      for (int ascii = 0; ascii < 0x80; ++ascii) {
        if (ascii == 0x40) ascii = 0x7F;  // 40 to 7E may be second bytes
        EXPECT_EQ(DecodeWhole(number, lead + static_cast<char>(ascii)),
                  lead_text + static_cast<char16_t>(ascii))
            << std::hex << first << " " << ascii;
      }
    }
  }
}

// Wherever the blocks end, the text is the same: random bytes rich in lead bytes and ASCII
// second bytes, cut at random places, one block sometimes empty.
TEST(CodePageTest, AnyCutGivesTheSameText) {
  std::mt19937 random(932);
  const std::string alphabet = std::string("\x00\x1a\x1c\x20\x30\x40\x5c\x7e\x7f", 9) +
                               "\x80\x81\x82\x9f\xa0\xa1\xa4\xb0\xc4\xe0\xe3\xfc\xfe\xff";
  for (const int number : kLegacyCodePages) {
    SCOPED_TRACE(number);
    for (int round = 0; round < 300; ++round) {
      std::string bytes(random() % 24, '\0');
      for (char& byte : bytes) byte = alphabet[random() % alphabet.size()];
      const std::u16string whole = DecodeWhole(number, bytes);
      CodePage code_page(number);
      std::u16string streamed;
      std::size_t at = 0;
      while (at < bytes.size()) {
        const std::size_t size = std::min<std::size_t>(random() % 4, bytes.size() - at);
        code_page.Decode(std::string_view(bytes).substr(at, size), false, streamed);
        at += size;
      }
      code_page.Decode("", true, streamed);
      ASSERT_EQ(streamed, whole) << ::testing::PrintToString(bytes);
    }
  }
}

TEST(CodePageTest, StreamedDecodeCompletesACutDoubleByteSequence) {
  CodePage code_page(932);
  // "あい 1" in Shift-JIS, cut inside each double-byte character, once at an ASCII trail byte.
  const std::string bytes = "\x82\xa0\x82\xa2 1\x83\x5c";
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::u16string out;
    code_page.Decode(std::string_view(bytes).substr(0, cut), false, out);
    code_page.Decode(std::string_view(bytes).substr(cut), true, out);
    EXPECT_EQ(out, u"\u3042\u3044 1\u30bd");
  }
  // One byte at a time, and a cut lead byte with no more bytes to come.
  std::u16string out;
  for (char byte : bytes) code_page.Decode(std::string_view(&byte, 1), false, out);
  code_page.Decode("", true, out);
  EXPECT_EQ(out, u"\u3042\u3044 1\u30bd");
  out.clear();
  code_page.Decode("a\x82", false, out);
  code_page.Decode("", true, out);
  EXPECT_EQ(out, u"a\ufffd");
}

}  // namespace
}  // namespace pelmora
