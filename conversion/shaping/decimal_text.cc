#include "conversion/shaping/decimal_text.h"

#include <algorithm>
#include <vector>

#include "conversion/numbers/number_word.h"

namespace pelmora::shaping {
namespace {

// The digits of a decimal, head and tail as one row.
struct Digits {
  explicit Digits(const DecimalView& d) : view(d), count(d.head.size() + d.tail.size()) {}
  char At(std::size_t i) const {
    return i < view.head.size() ? view.head[i] : view.tail[i - view.head.size()];
  }
  // The power of ten of digit i.
  std::int64_t PowerOf(std::size_t i) const {
    return view.exponent + static_cast<std::int64_t>(count - 1 - i);
  }
  // The index of the first digit that is not 0, or `count` for a zero.
  std::size_t FirstSignificant() const {
    std::size_t i = 0;
    while (i < count && At(i) == '0') ++i;
    return i;
  }
  // The digit at power p (0 beyond the digits).
  int AtPower(std::int64_t p) const {
    const std::int64_t from_last = p - view.exponent;
    if (from_last < 0 || from_last >= static_cast<std::int64_t>(count)) return 0;
    return At(count - 1 - static_cast<std::size_t>(from_last)) - '0';
  }

  const DecimalView& view;
  std::size_t count;
};

// -1, 0 or 1 as |a| < |b|, |a| == |b|, |a| > |b|.
int CompareMagnitudes(const DecimalView& a, const DecimalView& b) {
  const Digits da(a), db(b);
  const std::size_t ia = da.FirstSignificant(), ib = db.FirstSignificant();
  const bool zero_a = ia == da.count, zero_b = ib == db.count;
  if (zero_a || zero_b) return zero_a && zero_b ? 0 : zero_a ? -1 : 1;
  const std::int64_t lead_a = da.PowerOf(ia), lead_b = db.PowerOf(ib);
  if (lead_a != lead_b) return lead_a < lead_b ? -1 : 1;
  // Equal leading powers: the walk spans at most the longer row of digits.
  const std::int64_t lowest = std::min(a.exponent, b.exponent);
  for (std::int64_t p = lead_a; p >= lowest; --p) {
    const int x = da.AtPower(p), y = db.AtPower(p);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The digits of a result, one per power of ten from `low` upwards (index 0 is 10^low).
struct DigitRow {
  std::int64_t low = 0;
  std::vector<int> digits;
};

// The power of the leading digit, or `fallback` for a zero.
std::int64_t LeadingPower(const DecimalView& d, std::int64_t fallback) {
  const Digits digits(d);
  const std::size_t i = digits.FirstSignificant();
  return i == digits.count ? fallback : digits.PowerOf(i);
}

// Adds the significant digits of `d` into `row` (which spans them).
void AddInto(const DecimalView& d, DigitRow& row) {
  const Digits digits(d);
  for (std::size_t i = digits.FirstSignificant(); i < digits.count; ++i) {
    row.digits[static_cast<std::size_t>(digits.PowerOf(i) - row.low)] += digits.At(i) - '0';
  }
}

// Writes ±row in fixed notation with -row.low decimals (none when low >= 0; row.low <= 0).
void WriteRow(bool negative, const DigitRow& row, std::string& out) {
  out.clear();
  std::size_t top = row.digits.size();
  const std::size_t point = static_cast<std::size_t>(-row.low);  // index of 10^0
  while (top > point + 1 && row.digits[top - 1] == 0) --top;
  if (negative) out.push_back('-');
  for (std::size_t i = top; i-- > point;) out.push_back(static_cast<char>('0' + row.digits[i]));
  if (point > 0) {
    out.push_back('.');
    for (std::size_t i = point; i-- > 0;) out.push_back(static_cast<char>('0' + row.digits[i]));
  }
}

// A row from 10^low to 10^high, or false when it would hold more than kMaxResultDigits.
bool MakeRow(std::int64_t low, std::int64_t high, DigitRow& row) {
  if (high - low + 1 > kMaxResultDigits) return false;
  row.low = low;
  row.digits.assign(static_cast<std::size_t>(high - low + 1), 0);
  return true;
}

// The fast path of the common texts: the decimal as a whole number of units of 10^exponent, when
// that number has at most 18 digits (so that a difference of two fits 64 bits).
bool AsUnits(const DecimalView& d, std::int64_t exponent, std::int64_t& units) {
  if (d.exponent < exponent) return false;
  const std::int64_t shift = d.exponent - exponent;
  std::uint64_t value = 0;
  std::int64_t digits = 0;
  for (const std::string_view part : {d.head, d.tail}) {
    for (const char c : part) {
      if (value == 0 && c == '0') continue;
      if (++digits > 18) return false;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
  }
  if (value != 0) {
    if (digits + shift > 18) return false;
    for (std::int64_t i = 0; i < shift; ++i) value *= 10;
  }
  units = d.negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return true;
}

// Writes units × 10^-decimals in fixed notation, zero without a sign; decimals at most 18.
void WriteUnits(std::int64_t units, std::int64_t decimals, std::string& out) {
  out.clear();
  if (units < 0) out.push_back('-');
  std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (; count <= decimals; ++count) digits[count] = '0';  // one "0" before the point at least
  for (int i = count; i-- > 0;) {
    out.push_back(digits[i]);
    if (i == decimals && i > 0) out.push_back('.');
  }
}

}  // namespace

bool ReadDecimal(std::string_view text, DecimalView& decimal) {
  DecimalWord word;
  if (!ScanDecimalWord(text, word)) return false;
  decimal.negative = !text.empty() && text[0] == '-';
  decimal.head = word.integer;
  decimal.tail = word.fraction;
  decimal.exponent = word.exponent - static_cast<std::int64_t>(word.fraction.size());
  return true;
}

bool Decimal::FromText(std::string_view text, Decimal& decimal) {
  DecimalView view;
  if (!ReadDecimal(text, view)) return false;
  decimal.digits_ = std::string(view.head) + std::string(view.tail);
  decimal.view_ = {view.negative, decimal.digits_, {}, view.exponent};
  return true;
}

Decimal& Decimal::operator=(const Decimal& other) {
  digits_ = other.digits_;
  view_ = {other.view_.negative, digits_, {}, other.view_.exponent};
  return *this;
}

std::string Decimal::Text() const {
  std::string text;
  ScaleDecimal(view_, 0, text);
  return text;
}

bool IsZero(const DecimalView& decimal) {
  const Digits digits(decimal);
  return digits.FirstSignificant() == digits.count;
}

int CompareDecimals(const DecimalView& a, const DecimalView& b) {
  const int sign_a = IsZero(a) ? 0 : a.negative ? -1 : 1;
  const int sign_b = IsZero(b) ? 0 : b.negative ? -1 : 1;
  if (sign_a != sign_b) return sign_a < sign_b ? -1 : 1;
  if (sign_a == 0) return 0;
  const int magnitude = CompareMagnitudes(a, b);
  return sign_a > 0 ? magnitude : -magnitude;
}

std::int64_t DecimalsOf(const DecimalView& decimal) {
  return decimal.exponent < 0 ? -decimal.exponent : 0;
}

bool SubtractDecimals(const DecimalView& a, const DecimalView& b, std::string& out) {
  out.clear();
  const std::int64_t low = std::min({a.exponent, b.exponent, std::int64_t{0}});
  std::int64_t units_a = 0, units_b = 0;
  if (low >= -18 && AsUnits(a, low, units_a) && AsUnits(b, low, units_b)) {
    WriteUnits(units_a - units_b, -low, out);
    return true;
  }
  // One place above the larger leading digit, for a carry.
  const std::int64_t high = std::max({LeadingPower(a, 0), LeadingPower(b, 0), std::int64_t{0}}) + 1;
  DigitRow row;
  if (!MakeRow(low, high, row)) return false;
  const bool negative_b = !b.negative;  // a - b = a + (-b)
  bool negative = a.negative;
  if (a.negative == negative_b || IsZero(b)) {
    AddInto(a, row);
    AddInto(b, row);
  } else if (IsZero(a)) {
    AddInto(b, row);
    negative = negative_b;
  } else {
    // Opposite signs: the larger magnitude minus the smaller, with the larger's sign.
    const bool a_larger = CompareMagnitudes(a, b) >= 0;
    const DecimalView& larger = a_larger ? a : b;
    const DecimalView& smaller = a_larger ? b : a;
    negative = a_larger ? a.negative : negative_b;
    AddInto(larger, row);
    DigitRow minus;
    MakeRow(low, high, minus);
    AddInto(smaller, minus);
    for (std::size_t i = 0; i < row.digits.size(); ++i) row.digits[i] -= minus.digits[i];
  }
  // Carries and borrows, lowest place first; the top place never carries out.
  for (std::size_t i = 0; i + 1 < row.digits.size(); ++i) {
    if (row.digits[i] >= 10) {
      row.digits[i] -= 10;
      ++row.digits[i + 1];
    } else if (row.digits[i] < 0) {
      row.digits[i] += 10;
      --row.digits[i + 1];
    }
  }
  const bool zero = std::all_of(row.digits.begin(), row.digits.end(), [](int d) { return d == 0; });
  WriteRow(negative && !zero, row, out);
  return true;
}

bool ScaleDecimal(const DecimalView& decimal, std::int64_t power, std::string& out) {
  out.clear();
  DecimalView moved = decimal;
  moved.exponent += power;
  const std::int64_t low = std::min(moved.exponent, std::int64_t{0});
  DigitRow row;
  if (!MakeRow(low, std::max(LeadingPower(moved, 0), std::int64_t{0}), row)) return false;
  AddInto(moved, row);
  WriteRow(decimal.negative, row, out);
  return true;
}

}  // namespace pelmora::shaping
