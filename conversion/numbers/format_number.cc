#include "conversion/numbers/format_number.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "conversion/numbers/fp_flags.h"
#include "conversion/numbers/power_of_ten.h"

namespace pelmora {
namespace {

constexpr int kSignificantDigits = 15;
constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// The fields of an x87 extended number.
struct ExtendedBits {
  std::uint64_t significand;  // the integer bit is bit 63
  bool negative;
  int exponent_field;  // biased by 16383
};

ExtendedBits Decompose(Extended value) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &value, sizeof bytes);
  ExtendedBits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::uint16_t sign_exponent;
  std::memcpy(&sign_exponent, bytes + 8, 2);
  bits.negative = (sign_exponent & 0x8000) != 0;
  bits.exponent_field = sign_exponent & 0x7fff;
  return bits;
}

// Whether significand × 5^q < 2^k exactly, that is, whether its bit length is at most k.
// Only used on the rare path where the decimal exponent's estimate may be one too high.
bool ProductWithPowerOfFiveBelowPowerOfTwo(std::uint64_t significand, int q, int k) {
  // 5^q for q < 5120 has fewer than 11900 bits; with the significand, 376 words suffice.
  std::uint32_t words[384];
  words[0] = static_cast<std::uint32_t>(significand);
  words[1] = static_cast<std::uint32_t>(significand >> 32);
  int size = words[1] != 0 ? 2 : 1;
  auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint64_t product = static_cast<std::uint64_t>(words[i]) * factor + carry;
      words[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words[size++] = static_cast<std::uint32_t>(carry);
  };
  constexpr std::uint32_t kFiveTo13 = 1'220'703'125;
  for (; q >= 13; q -= 13) multiply(kFiveTo13);
  std::uint32_t rest = 1;
  for (; q > 0; --q) rest *= 5;
  multiply(rest);
  const int bit_length = 32 * (size - 1) + (32 - __builtin_clz(words[size - 1]));
  return bit_length <= k;
}

// Writes the decimal digits of `number` (which has exactly `count` of them) into `out`.
template <class Char>
void WriteDigits(std::uint64_t number, int count, Char* out) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<Char>('0' + number % 10);
    number /= 10;
  }
}

// LayOutDecimal for digits of any character type.
template <class Char>
std::size_t LayOut(bool negative, const Char* digits, int count, int exponent,
                   Char decimal_separator, Char* out) {
  Char* p = out;
  if (negative) *p++ = '-';
  if (exponent >= -3 && exponent <= 15) {
    if (exponent >= 1) {
      const int whole = exponent < count ? exponent : count;
      std::memcpy(p, digits, whole * sizeof(Char));
      p += whole;
      for (int i = count; i < exponent; ++i) *p++ = '0';
      if (count > exponent) {
        *p++ = decimal_separator;
        std::memcpy(p, digits + exponent, (count - exponent) * sizeof(Char));
        p += count - exponent;
      }
    } else {
      *p++ = '0';
      *p++ = decimal_separator;
      for (int i = exponent; i < 0; ++i) *p++ = '0';
      std::memcpy(p, digits, count * sizeof(Char));
      p += count;
    }
  } else {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = decimal_separator;
      std::memcpy(p, digits + 1, (count - 1) * sizeof(Char));
      p += count - 1;
    }
    *p++ = 'E';
    int shown = exponent - 1;
    if (shown < 0) {
      *p++ = '-';
      shown = -shown;
    }
    const int width = shown >= 1000 ? 4 : shown >= 100 ? 3 : shown >= 10 ? 2 : 1;
    WriteDigits(static_cast<std::uint64_t>(shown), width, p);
    p += width;
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t WriteText(const char16_t* text, std::size_t length, char16_t* out) {
  std::memcpy(out, text, length * sizeof(char16_t));
  return length;
}

}  // namespace

std::size_t FormatNumberInto(Extended value, char16_t decimal_separator, char16_t* out) {
  const ExtendedBits bits = Decompose(value);
  // Zeros and subnormals are "0", never signed.
  if (bits.exponent_field == 0) return WriteText(u"0", 1, out);
  // Infinities and NaNs; also the encodings no arithmetic produces (integer bit clear),
  // which the x87 treats as invalid operands.
  if (bits.exponent_field == 0x7fff || (bits.significand >> 63) == 0) {
    if (bits.exponent_field == 0x7fff && bits.significand == std::uint64_t{1} << 63) {
      return bits.negative ? WriteText(u"-INF", 4, out) : WriteText(u"INF", 3, out);
    }
    return WriteText(u"NAN", 3, out);
  }

  std::uint64_t digits18;
  int exponent;  // the value is 0.d1d2... × 10^exponent
  {
    FpFlagsGuard guard;
    const Extended magnitude = std::fabs(value);
    const int binary_exponent = bits.exponent_field - 16383;
    // log10(2) ≈ 19728 / 65536; the shift floors toward minus infinity.
    exponent = ((binary_exponent * 19728) >> 16) + 1;
    Extended scaled = ScaleByPowerOfTen(magnitude, 18 - exponent);
    // Far below 1 the estimate can be one too high, and then scaled < 10^17. The scaling's
    // error is a few parts in 2^64, far less than 1 here; only a value within it of 10^17
    // needs the exact comparison |x| < 10^(exponent - 1).
    if (binary_exponent <= -681 && scaled < static_cast<Extended>(kTenTo17) + 1) {
      const int q = 1 - exponent;
      const bool too_high =
          scaled < static_cast<Extended>(kTenTo17) - 1 ||
          ProductWithPowerOfFiveBelowPowerOfTwo(bits.significand, q, 63 - binary_exponent - q);
      if (too_high) {
        --exponent;
        scaled = ScaleByPowerOfTen(magnitude, 18 - exponent);
      }
    }
    scaled = std::rint(scaled);
    if (scaled >= static_cast<Extended>(kTenTo18)) {
      scaled = scaled / 10;
      ++exponent;
    }
    scaled = std::rint(scaled);
    FpFlagsGuard::Pin(scaled);
    digits18 = static_cast<std::uint64_t>(scaled);
    FpFlagsGuard::Pin(digits18);
  }
  if (digits18 >= kTenTo18) {  // cannot happen; keeps the digit count at 18 regardless
    digits18 = kTenTo17;
    ++exponent;
  }

  // Fifteen digits: the sixteenth alone decides, and a carry out of the first gives 1.
  std::uint64_t digits15 = digits18 / 1000;
  if ((digits18 / 100) % 10 >= 5 && ++digits15 == kTenTo15) {
    digits15 = kTenTo14;
    ++exponent;
  }
  DecimalForm form;
  form.negative = bits.negative;
  form.exponent = exponent;
  WriteDigits(digits15, kSignificantDigits, form.digits);
  form.count = kSignificantDigits;
  while (form.digits[form.count - 1] == u'0') --form.count;
  return LayOutDecimal(form, decimal_separator, out);
}

std::size_t LayOutDecimal(const DecimalForm& form, char16_t decimal_separator, char16_t* out) {
  return LayOut(form.negative, form.digits, form.count, form.exponent, decimal_separator, out);
}

std::size_t LayOutDecimalAscii(bool negative, std::uint64_t digits, int count, int exponent,
                               char* out) {
  char digit_text[kSignificantDigits];
  WriteDigits(digits, count, digit_text);
  return LayOut(negative, digit_text, count, exponent, '.', out);
}

std::u16string FormatNumber(Extended value, const TFormatSettings& settings) {
  char16_t buffer[kMaxFormattedLength];
  return std::u16string(buffer, FormatNumberInto(value, settings.DecimalSeparator, buffer));
}

}  // namespace pelmora
