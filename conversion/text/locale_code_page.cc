/*
 * Maps a locale name to the number of a legacy Windows code page, and finds the user's locale name
 * in the environment. The name is cut into language, territory and modifier, lowercased, and
 * tested against the special cases before the language table is searched. The two public functions
 * share no state; an empty name from the second gives 1252 in the first.
 */
#include "conversion/text/locale_code_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace pelmora {
namespace {

struct LanguageCodePage {
  std::string_view language;
  int code_page;
};

// Languages by their ISO 639 code; Chinese and the script variants are decided apart.
// clang-format off
constexpr LanguageCodePage kLanguages[] = {
    {"ja", 932},   {"ko", 949},   {"th", 874},   {"vi", 1258}, {"el", 1253},
    // Central European
    {"cs", 1250},  {"pl", 1250},  {"hu", 1250},  {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
    {"ro", 1250},  {"sq", 1250},  {"bs", 1250},  {"tk", 1250}, {"hsb", 1250}, {"dsb", 1250},
    // Cyrillic
    {"ru", 1251},  {"uk", 1251},  {"be", 1251},  {"bg", 1251}, {"mk", 1251}, {"sr", 1251},
    {"kk", 1251},  {"ky", 1251},  {"mn", 1251},  {"tt", 1251}, {"ba", 1251}, {"sah", 1251},
    {"tg", 1251},  {"cv", 1251},  {"os", 1251},  {"ce", 1251}, {"cu", 1251},
    // Turkish
    {"tr", 1254},  {"az", 1254},  {"uz", 1254},
    // Hebrew
    {"he", 1255},  {"iw", 1255},  {"yi", 1255},
    // Arabic script
    {"ar", 1256},  {"fa", 1256},  {"ur", 1256},  {"ps", 1256}, {"ug", 1256}, {"ckb", 1256},
    {"sd", 1256},  {"prs", 1256},
    // Baltic
    {"et", 1257},  {"lv", 1257},  {"lt", 1257},
};
// clang-format on

std::string Lower(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char above 7F can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

int LegacyCodePageForLocale(std::string_view locale_name) {
  // language[_territory][.codeset][@modifier]
  const std::size_t modifier_at = locale_name.find('@');
  const std::string modifier =
      modifier_at == std::string_view::npos ? "" : Lower(locale_name.substr(modifier_at + 1));
  // With no "@", the position is npos and substr keeps the whole name. For "sr_RS.UTF-8@latin" the
  // parts become "sr", "rs" and "latin", giving 1250.
  const std::string_view base = locale_name.substr(0, modifier_at);
  const std::string_view no_codeset = base.substr(0, base.find('.'));
  const std::size_t territory_at = no_codeset.find_first_of("_-");
  const std::string language = Lower(no_codeset.substr(0, territory_at));
  const std::string territory =
      territory_at == std::string_view::npos ? "" : Lower(no_codeset.substr(territory_at + 1));

  if (language == "zh") {
    const bool traditional = territory == "tw" || territory == "hk" || territory == "mo" ||
                             modifier == "hant" || territory == "hant";
    return traditional ? 950 : 936;
  }
  // Serbian and Bosnian are written in either script; glibc names the other one by modifier.
  if (modifier == "latin") {
    // Must precede the table search, which would give 1251 for "sr" and "be".
    if (language == "sr" || language == "sh" || language == "be") return 1250;
    if (language == "uz" || language == "az") return 1254;
  }
  if (modifier == "cyrillic" && (language == "uz" || language == "az" || language == "bs")) {
    return 1251;
  }
  if (language == "sh") return 1250;  // the old name of Serbo-Croatian in Latin letters
  // Comes after the modifier tests, so "az_IR@latin" still gives 1254, while plain "az_IR" gives
  // 1256.
  if (language == "az" && territory == "ir") return 1256;  // written in Arabic letters there
  for (const LanguageCodePage& entry : kLanguages) {
    if (entry.language == language) return entry.code_page;
  }
  // Reached by every language not matched above, such as "en", and by "C", "POSIX" and an empty
  // name.
  return 1252;
}

std::string UserCtypeLocaleName() {
  // The order is POSIX precedence: LC_ALL overrides LC_CTYPE, which overrides LANG. A variable set
  // to an empty string counts as unset.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace pelmora
