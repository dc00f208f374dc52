// Helpers shared by the number tests: the "C"-locale strtold reference, exact comparison of
// extended numbers (sign of zero and NaN payloads included) and readable hex dumps.
#pragma once

#include <locale.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "conversion/extended.h"

namespace pelmora::testing {

// The sign, exponent and significand bits; the padding of long double is left out.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits BitsOf(Extended value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

inline Extended FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  Extended value = 0;
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &sign_exponent, 2);
  return value;
}

inline std::string Hex(Extended value) {
  const ExtendedBits bits = BitsOf(value);
  char text[96];
  std::snprintf(text, sizeof text, "%04X:%016llX (%La, %.21Lg)", bits.sign_exponent,
                static_cast<unsigned long long>(bits.significand), value, value);
  return text;
}

// The correctly rounded reading of a text with a full stop, whatever the process locale.
inline Extended ReferenceStrtold(const char* text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtold_l(text, nullptr, c_locale);
}

inline std::u16string ToU16(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string ToNarrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

}  // namespace pelmora::testing
