#include "conversion/readers/table/table_fields.h"

#include <string>

namespace pelmora {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

unsigned Digit(char c) { return static_cast<unsigned char>(c - '0'); }

// What each byte is to a line of a table: the parts of a decimal number, any other byte of a
// field, a blank, or the separator.
enum ByteClass : std::uint8_t {
  kDigit,
  kSign,
  kPoint,  // "." and, in a table separated by ";", the decimal comma
  kExponent,
  kOtherByte,
  kBlankByte,
  kSeparatorByte,
};

constexpr ByteClass ClassOf(unsigned char c, char separator) {
  if (c == static_cast<unsigned char>(separator)) return kSeparatorByte;
  if (c == ' ' || c == '\t') return kBlankByte;
  if (c >= '0' && c <= '9') return kDigit;
  if (c == '+' || c == '-') return kSign;
  if (c == '.' || (c == ',' && separator == ';')) return kPoint;
  if (c == 'e' || c == 'E') return kExponent;
  return kOtherByte;
}

// The grammar of IsDecimalWord, [+-] (digits [. digits] | . digits) [(e|E) [+-] digits], as
// states: where a field's bytes have led so far.
enum NumberState : std::uint8_t {
  kStart,
  kAfterSign,
  kInteger,     // a whole number
  kPointAfter,  // digits and a point: a number
  kPointAlone,  // a point without digits yet
  kFraction,    // a number
  kAfterE,
  kAfterExponentSign,
  kExponentDigits,  // a number
  kNotANumber,
  kStates,
};
constexpr bool kIsNumber[kStates] = {false, false, true,  true, false,
                                     true,  false, false, true, false};

// The next state from each state for a digit, a sign, a point, an exponent mark or another byte.
constexpr NumberState kNext[kStates][5] = {
    {kInteger, kAfterSign, kPointAlone, kNotANumber, kNotANumber},                 // kStart
    {kInteger, kNotANumber, kPointAlone, kNotANumber, kNotANumber},                // kAfterSign
    {kInteger, kNotANumber, kPointAfter, kAfterE, kNotANumber},                    // kInteger
    {kFraction, kNotANumber, kNotANumber, kAfterE, kNotANumber},                   // kPointAfter
    {kFraction, kNotANumber, kNotANumber, kNotANumber, kNotANumber},               // kPointAlone
    {kFraction, kNotANumber, kNotANumber, kAfterE, kNotANumber},                   // kFraction
    {kExponentDigits, kAfterExponentSign, kNotANumber, kNotANumber, kNotANumber},  // kAfterE
    {kExponentDigits, kNotANumber, kNotANumber, kNotANumber, kNotANumber},  // kAfterExponentSign
    {kExponentDigits, kNotANumber, kNotANumber, kNotANumber, kNotANumber},  // kExponentDigits
    {kNotANumber, kNotANumber, kNotANumber, kNotANumber, kNotANumber},      // kNotANumber
};

// Set in a step for a blank or the separator, which end the field.
constexpr std::uint8_t kFieldEnds = 0x80;

// The step from each state for each byte: the next state, or kFieldEnds with the byte's class.
// Lines are read a byte at a time, millions of them, so that one look-up answers both where the
// field ends and whether it is a number.
struct Steps {
  std::array<std::array<std::uint8_t, 256>, kStates> from{};
  constexpr explicit Steps(char separator) {
    for (unsigned state = 0; state < kStates; ++state) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        const ByteClass kind = ClassOf(static_cast<unsigned char>(byte), separator);
        from[state][byte] = kind >= kBlankByte ? static_cast<std::uint8_t>(kFieldEnds | kind)
                                               : static_cast<std::uint8_t>(kNext[state][kind]);
      }
    }
  }
};
constexpr Steps kCommaSteps(',');
constexpr Steps kSemicolonSteps(';');

}  // namespace

TableFieldCursor::TableFieldCursor(std::string_view line, char separator)
    : line_(line),
      steps_(separator == ';' ? &kSemicolonSteps : &kCommaSteps),
      point_(separator == ';' ? ',' : '.') {
  while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
}

bool TableFieldCursor::Next(std::string_view& field) {
  // Locals, not members, in the loops: the compiler then keeps them in registers.
  const char* const data = line_.data();
  const std::size_t size = line_.size();
  const auto& from = static_cast<const Steps*>(steps_)->from;
  std::size_t at = at_;
  if (at == size && !after_separator_) return false;
  const std::size_t start = at;
  unsigned state = kStart;
  unsigned ending = kFieldEnds;  // the line's end
  // Most fields are plain decimals, [-]digits[.digits]: those are passed digit by digit, their
  // units counted on the way, and anything else is read again through the steps.
  const char point = point_;
  std::size_t plain = at;
  const bool sign = plain < size && (data[plain] == '-' || data[plain] == '+');
  const bool minus = sign && data[plain] == '-';
  if (sign) ++plain;
  const std::size_t integer_from = plain;
  std::uint64_t units = 0;  // wraps past 19 digits, which are no scaled decimal's
  while (plain < size && IsDigit(data[plain])) units = units * 10 + Digit(data[plain++]);
  const std::size_t integer_digits = plain - integer_from;
  const bool has_point = plain < size && (data[plain] == '.' || data[plain] == point);
  std::size_t fraction_digits = 0;
  if (has_point) {
    const std::size_t fraction_from = ++plain;
    while (plain < size && IsDigit(data[plain])) units = units * 10 + Digit(data[plain++]);
    fraction_digits = plain - fraction_from;
  }
  const unsigned after =
      plain < size ? from[kStart][static_cast<unsigned char>(data[plain])] : kFieldEnds;
  scaled_ = false;
  if (integer_digits + fraction_digits > 0 && (after & kFieldEnds)) {
    at = plain;
    state = kFraction;  // a number
    ending = after;
    const std::size_t digits = integer_digits + fraction_digits;
    scaled_ = (!sign || minus) && integer_digits > 0 &&
              (integer_digits == 1 || data[integer_from] != '0') &&
              (!has_point || fraction_digits > 0) && digits <= 18 && !(minus && units == 0);
    if (scaled_) {
      value_.Units = minus ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units);
      value_.Decimals = static_cast<int>(fraction_digits);
    }
  } else {
    for (; at < size; ++at) {
      const unsigned step = from[state][static_cast<unsigned char>(data[at])];
      if (step & kFieldEnds) {
        ending = step;
        break;
      }
      state = step;
    }
  }
  field = std::string_view(data + start, at - start);
  decimal_ = kIsNumber[state];
  // What follows the field: blanks, at most one separator, and blanks again.
  while (ending == (kFieldEnds | kBlankByte)) {
    ++at;
    ending = at < size ? from[kStart][static_cast<unsigned char>(data[at])] : kFieldEnds;
  }
  after_separator_ = ending == (kFieldEnds | kSeparatorByte);
  if (after_separator_) {
    ++at;
    while (at < size && IsBlank(data[at])) ++at;
  }
  at_ = at;
  return true;
}

std::optional<std::array<std::size_t, 3>> HeaderColumns(std::string_view line) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::array<std::size_t, 3> columns = {kNone, kNone, kNone};
  // Columns are counted as a data line of the same separator counts its fields.
  TableFieldCursor fields(line, line.find(';') != std::string_view::npos ? ';' : ',');
  std::string_view word;
  for (std::size_t column = 0; fields.Next(word); ++column) {
    if (word.size() == 3 && word.front() == '"' && word.back() == '"') word = word.substr(1, 1);
    if (word.size() != 1) continue;
    const char lower = static_cast<char>(word[0] | 0x20);  // a letter's lower case
    if (lower >= 'x' && lower <= 'z' && columns[lower - 'x'] == kNone) {
      columns[lower - 'x'] = column;
    }
  }
  for (const std::size_t column : columns) {
    if (column == kNone) return std::nullopt;
  }
  return columns;
}

std::optional<std::array<std::size_t, 3>> ColourColumns(std::string_view line) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  constexpr std::string_view kShort[3] = {"r", "g", "b"};
  constexpr std::string_view kLong[3] = {"red", "green", "blue"};
  std::array<std::size_t, 3> columns = {kNone, kNone, kNone};
  TableFieldCursor fields(line, line.find(';') != std::string_view::npos ? ';' : ',');
  std::string_view word;
  for (std::size_t column = 0; fields.Next(word); ++column) {
    if (word.size() >= 3 && word.front() == '"' && word.back() == '"') {
      word = word.substr(1, word.size() - 2);
    }
    if (word.size() > 5) continue;
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    for (int channel = 0; channel < 3; ++channel) {
      if ((lower == kShort[channel] || lower == kLong[channel]) && columns[channel] == kNone) {
        columns[channel] = column;
      }
    }
  }
  for (const std::size_t column : columns) {
    if (column == kNone) return std::nullopt;
  }
  return columns;
}

}  // namespace pelmora
