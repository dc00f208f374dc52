/*
 * Turns a section line into a band that can test and flatten points. Make must succeed first: it
 * derives the direction, length and half width, and for a line parallel to an axis also a decimal
 * range. Contains then uses that range if there is one, and otherwise the signed distance from
 * Offset, while Flatten works from the extended values for every line.
 */
#include "conversion/shaping/section_band.h"

#include <cmath>

#include "conversion/numbers/format_number.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora::shaping {
namespace {

// The value the run reads from the decimal's text.
Extended ValueOf(const Decimal& decimal) {
  const std::string text = decimal.Text();
  return ParseNumber(std::u16string(text.begin(), text.end()), 0, {u'.'});
}

// decimal / 2, exactly: its digits times 5, one place further right.
Decimal HalfOf(const Decimal& decimal) {
  // The digits times 5 may need one place more, hence the leading slot for the last carry. Width
  // 2.5 is 25 × 10^-1: 25 × 5 = 125, and the exponent falls to -2, giving 1.25.
  const DecimalView& view = decimal.View();
  const std::string digits = std::string(view.head) + std::string(view.tail);
  std::string times_five(digits.size() + 1, '0');
  int carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const int product = (digits[i] - '0') * 5 + carry;
    times_five[i + 1] = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  times_five[0] = static_cast<char>('0' + carry);
  std::string text =
      (view.negative ? "-" : "") + times_five + "e" + std::to_string(view.exponent - 1);
  Decimal half;
  Decimal::FromText(text, half);
  return half;
}

// a + b or a - b as a decimal, exactly.
Decimal Sum(const DecimalView& a, DecimalView b, bool subtract) {
  // SubtractDecimals gives a - b, so a sum is had by turning the sign of `b`, which is a copy.
  if (!subtract) b.negative = !b.negative;
  std::string text;
  SubtractDecimals(a, b, text);
  Decimal sum;
  Decimal::FromText(text, sum);
  return sum;
}

std::string Written(Extended value) {
  char16_t wide[kMaxFormattedLength];
  const std::size_t length = FormatNumberInto(value, u'.', wide);
  return std::string(wide, wide + length);
}

}  // namespace

bool SectionBand::Make(const SectionLine& line, SectionBand& band) {
  band = SectionBand();
  if (line.Width.View().negative || IsZero(line.Width.View())) return false;
  band.x1_ = ValueOf(line.X1);
  band.y1_ = ValueOf(line.Y1);
  band.dx_ = ValueOf(line.X2) - band.x1_;
  band.dy_ = ValueOf(line.Y2) - band.y1_;
  band.length_ = std::sqrt(band.dx_ * band.dx_ + band.dy_ * band.dy_);
  band.half_width_ = ValueOf(line.Width) / 2;
  // Written as !(x > 0) so that a NaN fails too. Along and Offset divide by length_, which must
  // therefore be above 0.
  if (!(band.length_ > 0) || !std::isfinite(band.length_) || !(band.half_width_ > 0)) return false;
  const Decimal half = HalfOf(line.Width);
  // Equal X means the line runs along y, so the range is on x: X1 = 10 and width 5 give 7.5 to
  // 12.5, both ends included.
  if (CompareDecimals(line.X1.View(), line.X2.View()) == 0) {
    band.exact_axis_ = Axis::kX;
    band.low_ = Sum(line.X1.View(), half.View(), true);
    band.high_ = Sum(line.X1.View(), half.View(), false);
  } else if (CompareDecimals(line.Y1.View(), line.Y2.View()) == 0) {
    band.exact_axis_ = Axis::kY;
    band.low_ = Sum(line.Y1.View(), half.View(), true);
    band.high_ = Sum(line.Y1.View(), half.View(), false);
  }
  return true;
}

bool SectionBand::Contains(const DecimalView& x, const DecimalView& y, Extended x_value,
                           Extended y_value) const {
  if (exact_axis_ != Axis::kNone) {
    const DecimalView& across = exact_axis_ == Axis::kX ? x : y;
    return CompareDecimals(low_.View(), across) <= 0 && CompareDecimals(across, high_.View()) <= 0;
  }
  return std::fabs(Offset(x_value, y_value)) <= half_width_;
}

Extended SectionBand::Along(Extended x_value, Extended y_value) const {
  return ((x_value - x1_) * dx_ + (y_value - y1_) * dy_) / length_;
}

Extended SectionBand::Offset(Extended x_value, Extended y_value) const {
  return (dx_ * (y_value - y1_) - dy_ * (x_value - x1_)) / length_;
}

bool SectionBand::Flatten(Extended x_value, Extended y_value, std::string& along,
                          std::string& offset) const {
  const Extended a = Along(x_value, y_value);
  const Extended o = Offset(x_value, y_value);
  along = Written(a);
  offset = Written(o);
  return std::isfinite(a) && std::isfinite(o);
}

}  // namespace pelmora::shaping
