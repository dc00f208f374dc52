// Helpers shared by the number tests: the "C"-locale strtold reference, exact comparison of
// extended numbers (sign of zero and NaN payloads included) and readable hex dumps.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "conversion/numbers/extended.h"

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

// The correctly rounded reading of a text with a full stop, whatever the process locale: the C
// library's strtold (glibc's, or mingw-w64's own on Windows).
Extended ReferenceStrtold(const char* text);

inline std::u16string ToU16(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string ToNarrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

// The x87 exception flags (IE DE ZE OE UE PE) of the status word.
inline std::uint16_t X87StatusFlags() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=am"(status));
  return status & 0x3f;
}

// Calls `operation` once with each set of flags raised beforehand and checks that the x87 status
// word and the C library's flags come back exactly as they were.
template <class Operation>
void ExpectCallerFlagsKept(std::initializer_list<int> flag_sets, Operation operation,
                           const std::string& trace) {
  for (const int before : flag_sets) {
    std::feclearexcept(FE_ALL_EXCEPT);
    if (before != 0) std::feraiseexcept(before);
    const std::uint16_t x87_before = X87StatusFlags();
    operation();
    EXPECT_EQ(X87StatusFlags(), x87_before) << trace;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), before) << trace;
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace pelmora::testing
