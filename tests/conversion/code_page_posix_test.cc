// Code pages as ICU has them, on Linux.
#include <gtest/gtest.h>

#include <string>

#include "conversion/text/code_page.h"

namespace pelmora {
namespace {

// ICU's table of 932 has no character for the single bytes 0x80, 0xA0 and 0xFD to 0xFF (Windows'
// has one for 0x80).
TEST(CodePagePosixTest, SingleBytesWithoutACharacterIn932AreReplaced) {
  for (const char byte : {'\x80', '\xa0', '\xfd', '\xff'}) {
    SCOPED_TRACE(static_cast<unsigned>(static_cast<unsigned char>(byte)));
    CodePage code_page(932);
    std::u16string out;
    code_page.Decode(std::string(1, byte) + " 1", true, out);
    EXPECT_EQ(out, u"\ufffd 1");
  }
}

}  // namespace
}  // namespace pelmora
