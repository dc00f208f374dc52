// The user's character locale as the C library resolves it from the environment; Linux only,
// where it picks the legacy code page (Windows asks for the ANSI code page instead).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "conversion/text/locale_code_page.h"

namespace pelmora {
namespace {

TEST(CodePageTest, UserCtypeLocaleNameTakesTheFirstSetVariable) {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  bool was_set[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    was_set[i] = value != nullptr;
    if (value != nullptr) saved[i] = value;
  }
  setenv("LC_ALL", "", 1);
  setenv("LC_CTYPE", "ko_KR.UTF-8", 1);
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(UserCtypeLocaleName(), "ko_KR.UTF-8");
  setenv("LC_ALL", "ru_RU", 1);
  EXPECT_EQ(UserCtypeLocaleName(), "ru_RU");
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  EXPECT_EQ(UserCtypeLocaleName(), "ja_JP.UTF-8");
  unsetenv("LANG");
  EXPECT_EQ(UserCtypeLocaleName(), "");
  for (int i = 0; i < 3; ++i) {
    if (was_set[i]) setenv(names[i], saved[i].c_str(), 1);
  }
}

}  // namespace
}  // namespace pelmora
