// A whole number with its thousands set apart by commas, as the view's figures write them in
// both languages.
#pragma once

#include <cstdint>
#include <string>

namespace pelmora {

inline std::u16string Grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::u16string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += u',';
    text += static_cast<char16_t>(digits[i]);
  }
  return text;
}

}  // namespace pelmora
