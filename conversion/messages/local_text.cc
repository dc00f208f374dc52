/*
 * Picks a text's language at each read, so a LocalText constant follows SetLanguage, and fills
 * forms in one pass from left to right.
 */
#include "conversion/messages/local_text.h"

#include "conversion/messages/language.h"

namespace pelmora::texts {

std::u16string_view LocalText::Text() const {
  if (CurrentLanguage() == Language::kJapanese) return Japanese;
  const std::u16string_view english = EnglishText(Key);
  // A key without English falls back to Japanese rather than showing nothing.
  return english.empty() ? Japanese : english;
}

std::u16string FillIn(
    std::u16string_view form,
    std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> values) {
  std::u16string text;
  while (!form.empty()) {
    const std::size_t open = form.find(u'{');
    const std::size_t close = form.find(u'}', open);
    if (open == std::u16string_view::npos || close == std::u16string_view::npos) break;
    text.append(form.substr(0, open));
    const std::u16string_view name = form.substr(open + 1, close - open - 1);
    bool known = false;
    for (const auto& [key, value] : values) {
      if (key == name) {
        text.append(value);
        known = true;
        break;
      }
    }
    // An unknown name stays in the text, braces included. Inserted values are not searched again,
    // so a path holding "{reason}" comes out as it is.
    if (!known) text.append(form.substr(open, close - open + 1));
    form.remove_prefix(close + 1);
  }
  return text.append(form);
}

}  // namespace pelmora::texts
