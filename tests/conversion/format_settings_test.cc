#include "conversion/numbers/format_settings.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace pelmora {
namespace {

bool LocaleLoads(const char* name) {
  locale_t locale = newlocale(LC_NUMERIC_MASK, name, nullptr);
  if (locale == nullptr) return false;
  freelocale(locale);
  return true;
}

// An installed locale that writes decimals with a comma, if there is one.
std::string InstalledCommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                           "ru_RU.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
    if (LocaleLoads(name)) return name;
  }
  return "";
}

// A locale of our own whose only category is a numeric one with a decimal comma, compiled
// by localedef into a private folder that LOCPATH points to while it lives.
class PrivateCommaLocale {
 public:
  PrivateCommaLocale()
      : folder_(std::filesystem::temp_directory_path() /
                ("pelmora-locale-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    const std::filesystem::path source = folder_ / "comma.src";
    if (FILE* file = std::fopen(source.c_str(), "w")) {
      std::fputs("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                 "grouping 3;3\nEND LC_NUMERIC\n",
                 file);
      std::fclose(file);
    }
    // -c: the other categories are missing on purpose, which localedef warns about.
    const std::string command = "localedef -c -i '" + source.string() +
                                "' -f ANSI_X3.4-1968 '" + (folder_ / kName).string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) return;
    setenv("LOCPATH", folder_.c_str(), 1);
  }
  ~PrivateCommaLocale() {
    unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  static constexpr const char* kName = "xx_COMMA";

 private:
  std::filesystem::path folder_;
};

TEST(FormatSettingsTest, ReadsTheCommaOfACommaLocale) {
  const std::string installed = InstalledCommaLocale();
  if (!installed.empty()) {
    EXPECT_EQ(FormatSettingsFromLocale(installed.c_str()).DecimalSeparator, u',') << installed;
    return;
  }
  PrivateCommaLocale compiled;
  if (!LocaleLoads(PrivateCommaLocale::kName)) {
    GTEST_SKIP() << "no locale with a decimal comma is installed, and localedef could not make one";
  }
  EXPECT_EQ(FormatSettingsFromLocale(PrivateCommaLocale::kName).DecimalSeparator, u',');
}

TEST(FormatSettingsTest, FullStopForCAndForLocalesThatDoNotExist) {
  EXPECT_EQ(FormatSettingsFromLocale("C").DecimalSeparator, u'.');
  EXPECT_EQ(FormatSettingsFromLocale("POSIX").DecimalSeparator, u'.');
  EXPECT_EQ(FormatSettingsFromLocale("xx_NOWHERE.UTF-8").DecimalSeparator, u'.');
  EXPECT_EQ(TFormatSettings{}.DecimalSeparator, u'.');
  EXPECT_EQ(kFileFormatSettings.DecimalSeparator, u'.');
}

}  // namespace
}  // namespace pelmora
