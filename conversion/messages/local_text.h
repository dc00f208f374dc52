// A text the user reads, in the program's own Japanese and, found by its key in po/en.po, in
// English. Used where a std::u16string_view is, it gives the current language's text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace pelmora::texts {

struct LocalText {
  std::string_view Key;            // the entry's msgctxt in po/en.po
  std::u16string_view Japanese;    // the text itself, and the entry's msgid

  // The text in the current language.
  std::u16string_view Text() const;
  operator std::u16string_view() const { return Text(); }  // NOLINT: reads as the text it is
};

// The English text of `key`, or an empty view when po/en.po has none (a test sees to it that
// every key has one).
std::u16string_view EnglishText(std::string_view key);

// `form` with each "{name}" replaced by its value. Example:
// FillIn(u"line {line}: {note}", {{u"line", u"3"}, {u"note", u"x"}}) == u"line 3: x".
std::u16string FillIn(
    std::u16string_view form,
    std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> values);

}  // namespace pelmora::texts
