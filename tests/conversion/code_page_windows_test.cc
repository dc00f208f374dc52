// Code pages as Windows has them.
#include <gtest/gtest.h>

#include <string>

#include "conversion/text/code_page.h"

namespace pelmora {
namespace {

// Windows' own table of 932 gives the single byte 0x80 a character (U+0080), where ICU's has
// none, and Windows programs read it so.
TEST(CodePageWindowsTest, TheSingleByte80Of932IsACharacter) {
  CodePage code_page(932);
  std::u16string out;
  code_page.Decode("\x80 1", true, out);
  EXPECT_EQ(out, u"\u0080 1");
}

}  // namespace
}  // namespace pelmora
