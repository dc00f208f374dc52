/*
 * Reads the texts of the shaping options into decimals, counts and choices, and stops at the first
 * problem with the option's name and a message. Each option is read by itself first, through a
 * Reader that knows the user's decimal separator and fills in the error; only then are the
 * combinations checked, so a malformed value is reported before a conflict. The options are filled
 * in along the way and are complete only when the result is true.
 */
#include "conversion/shaping/shaping_options.h"

#include <string_view>
#include <vector>

#include "conversion/messages/user_texts.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora::shaping {
namespace {

constexpr std::int64_t kMostScalePower = 18;

// The parts of a text between its commas.
std::vector<std::u16string_view> PartsOf(std::u16string_view text) {
  // There is one part more than there are commas, so an empty text gives one empty part and "1,,2"
  // gives three. The parts are views into `text` and must not outlive it.
  std::vector<std::u16string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(u',', start);
    parts.push_back(text.substr(start, comma == text.npos ? text.npos : comma - start));
    if (comma == text.npos) return parts;
    start = comma + 1;
  }
}

// Only the space counts as blank, so a tab is passed on to be read as a number. An empty text is
// blank.
bool IsBlank(std::u16string_view text) { return text.find_first_not_of(u' ') == text.npos; }

// `part` as a decimal, read with "." or with `separator` (when not "."); false when it is no
// number with digits.
bool ReadNumber(std::u16string_view part, std::optional<char16_t> separator, Decimal& decimal) {
  // The point is tried first, and the user's separator only when that scan fails, so "1.5" is
  // accepted whatever the separator is.
  ScannedNumber scanned;
  if (!ScanNumber(part, u'.', scanned) &&
      !(separator && *separator != u'.' && ScanNumber(part, *separator, scanned))) {
    return false;
  }
  if (scanned.integer_begin == scanned.integer_end &&
      scanned.fraction_begin == scanned.fraction_end) {
    return false;  // a separator alone
  }
  // Rebuilt with a point and an explicit exponent, so that Decimal::FromText need not know the
  // user's separator: "1,5" becomes "1.5e0".
  std::string text = scanned.negative ? "-" : "";
  for (const char16_t* p = scanned.integer_begin; p != scanned.integer_end; ++p) {
    text.push_back(static_cast<char>(*p));
  }
  if (scanned.fraction_begin != scanned.fraction_end) text.push_back('.');
  for (const char16_t* p = scanned.fraction_begin; p != scanned.fraction_end; ++p) {
    text.push_back(static_cast<char>(*p));
  }
  text += "e" + std::to_string(scanned.exponent);
  return Decimal::FromText(text, decimal);
}

// Carries what the readers of single options share. It keeps a reference to the error, which must
// outlive it.
class Reader {
 public:
  Reader(char16_t user_separator, ShapingUsageError& error)
      : user_separator_(user_separator), error_(error) {}

  // Returns false in every case, so that a caller can report and leave in one return statement.
  bool Fail(std::u16string_view option, std::u16string_view problem) {
    error_.Option = std::u16string(option);
    error_.Message = texts::ShapingOptionError(option, problem);
    return false;
  }

  // The user's separator for a value alone, or for parts between commas when it is no comma.
  std::optional<char16_t> SeparatorFor(bool parts) const {
    // Between commas a decimal comma cannot be told from the one that parts the values: "1,5" has
    // already been split into "1" and "5".
    if (parts && user_separator_ == u',') return std::nullopt;
    return user_separator_;
  }

  // `text` split into `count` parts read as numbers; empty parts left unset when `may_be_empty`.
  bool ReadParts(std::u16string_view option, std::u16string_view text, std::size_t count,
                 bool may_be_empty, std::vector<std::optional<Decimal>>& values) {
    const std::vector<std::u16string_view> parts = PartsOf(text);
    if (parts.size() != count) return Fail(option, texts::ShapingPartCount(count));
    // The caller uses one vector for several options, so whatever the last one left is cleared
    // here. After success with `may_be_empty` false each value is set, which lets callers
    // dereference them without a test.
    values.assign(count, std::nullopt);
    for (std::size_t i = 0; i < count; ++i) {
      if (IsBlank(parts[i])) {
        if (!may_be_empty) return Fail(option, texts::kShapingEmptyPart);
        continue;
      }
      Decimal value;
      if (!ReadNumber(parts[i], SeparatorFor(true), value)) {
        return Fail(option, texts::ShapingNotANumber(parts[i]));
      }
      values[i] = value;
    }
    return true;
  }

  // Equal bounds are allowed and leave a single value in range; an unset side stays open.
  bool ReadRange(std::u16string_view option, const std::optional<Decimal>& min,
                 const std::optional<Decimal>& max, std::u16string_view axis, DecimalRange& range) {
    if (min && max && CompareDecimals(min->View(), max->View()) > 0) {
      return Fail(option, texts::ShapingMinAboveMax(axis));
    }
    range.Min = min;
    range.Max = max;
    return true;
  }

  // Reads a whole number from 1 to `most`, with spaces allowed around it but not inside. `most`
  // must be at least 9, or taking a digit from it could wrap below 0.
  bool ReadCount(std::u16string_view option, std::u16string_view text, std::uint64_t most,
                 std::uint64_t& count) {
    std::size_t begin = text.find_first_not_of(u' ');
    std::size_t end = text.find_last_not_of(u' ');
    std::uint64_t value = 0;
    // A blank text has no first character, and `ok` then keeps the loop from running at all.
    bool ok = begin != text.npos;
    for (std::size_t i = begin; ok && i <= end; ++i) {
      const char16_t c = text[i];
      // Tests value × 10 + digit <= most without overflowing. With most = 255 and value 25, the
      // digit 5 passes as (255 - 5) / 10 = 25, while 6 fails as 249 / 10 = 24.
      if (c < u'0' || c > u'9' || value > (most - static_cast<std::uint64_t>(c - u'0')) / 10) {
        ok = false;
      } else {
        value = value * 10 + static_cast<std::uint64_t>(c - u'0');
      }
    }
    // Zero is refused because a count of 0 in the options means that the option was not given.
    if (!ok || value == 0) return Fail(option, texts::ShapingNotACount(text, most));
    count = value;
    return true;
  }

 private:
  char16_t user_separator_;
  ShapingUsageError& error_;
};

// The power of ten a decimal is, if it is one: its only significant digit a 1.
std::optional<std::int64_t> PowerOfTen(const DecimalView& decimal) {
  if (decimal.negative) return std::nullopt;
  const std::string digits = std::string(decimal.head) + std::string(decimal.tail);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == digits.npos || digits[first] != '1') return std::nullopt;
  if (digits.find_first_not_of('0', first + 1) != digits.npos) return std::nullopt;
  return decimal.exponent + static_cast<std::int64_t>(digits.size() - 1 - first);
}

}  // namespace

// Keep is left out: it means nothing without a cell, and Thins() stands for the thinning.
bool ShapingOptions::Any() const {
  return Box[0].Bounded() || Box[1].Bounded() || Box[2].Bounded() || ZRange.Bounded() || Section ||
         Flatten || Thins() || Origin || ScalePower || SwapXy;
}

// Must agree with the two_reads_ that PointThinner sets from the same options, or a keeper would
// be asked for that no first read had found.
bool ShapingOptions::NeedsTwoReads() const {
  return (ThinCell && Keep != ThinKeep::kFirst) || MaxPoints != 0;
}

bool ReadShapingOptions(const ShapingOptionTexts& texts, char16_t user_separator,
                        ShapingOptions& options, ShapingUsageError& error) {
  options = ShapingOptions();
  Reader reader(user_separator, error);
  std::vector<std::optional<Decimal>> parts;
  const std::u16string_view axes[3] = {u"X", u"Y", u"Z"};

  if (texts.Box) {
    if (!reader.ReadParts(u"--box", *texts.Box, 6, true, parts)) return false;
    for (int axis = 0; axis < 3; ++axis) {
      // The three lower bounds come first, then the three upper ones, so axis i pairs parts i and
      // i + 3: "0,0,,10,10," bounds X and Y from 0 to 10 and leaves Z open.
      if (!reader.ReadRange(u"--box", parts[axis], parts[axis + 3], axes[axis],
                            options.Box[axis])) {
        return false;
      }
    }
  }
  if (texts.ZRange) {
    if (!reader.ReadParts(u"--z-range", *texts.ZRange, 2, true, parts) ||
        !reader.ReadRange(u"--z-range", parts[0], parts[1], u"Z", options.ZRange)) {
      return false;
    }
  }
  if (texts.Section) {
    if (!reader.ReadParts(u"--section", *texts.Section, 5, false, parts)) return false;
    const SectionLine line{*parts[0], *parts[1], *parts[2], *parts[3], *parts[4]};
    // Make refuses such a width as well but returns only false; testing it here leaves the line's
    // length as the reason reported below.
    if (line.Width.View().negative || IsZero(line.Width.View())) {
      return reader.Fail(u"--section", texts::kShapingWidthNotPositive);
    }
    SectionBand band;
    if (!SectionBand::Make(line, band)) return reader.Fail(u"--section", texts::kShapingNoLength);
    options.Section = line;
    options.Band = band;
  }
  options.Flatten = texts.Flatten;
  if (texts.Thin) {
    Decimal edge;
    // A single value has no commas between parts, so a decimal comma is accepted here: "0,5" reads
    // as one half.
    if (!ReadNumber(*texts.Thin, reader.SeparatorFor(false), edge)) {
      return reader.Fail(u"--thin", texts::ShapingNotANumber(*texts.Thin));
    }
    if (edge.View().negative || IsZero(edge.View())) {
      return reader.Fail(u"--thin", texts::kShapingCellNotPositive);
    }
    CellSize cell;
    if (!CellSizeOf(edge.View(), cell)) {
      return reader.Fail(u"--thin", texts::kShapingCellTooManyDigits);
    }
    options.ThinCell = cell;
  }
  if (texts.ThinKeep) {
    // Compared exactly, so capitals or a space around the word make it unknown.
    const std::u16string& keep = *texts.ThinKeep;
    if (keep == u"lowest") {
      options.Keep = ThinKeep::kLowest;
    } else if (keep == u"highest") {
      options.Keep = ThinKeep::kHighest;
    } else if (keep == u"first") {
      options.Keep = ThinKeep::kFirst;
    } else {
      return reader.Fail(u"--thin-keep", texts::ShapingUnknownKeep(keep));
    }
  }
  if (texts.Every && !reader.ReadCount(u"--every", *texts.Every, UINT64_MAX, options.Every)) {
    return false;
  }
  if (texts.MaxPoints &&
      !reader.ReadCount(u"--max-points", *texts.MaxPoints, kMostBudgetPoints, options.MaxPoints)) {
    return false;
  }
  if (texts.Origin) {
    if (!reader.ReadParts(u"--origin", *texts.Origin, 3, false, parts)) return false;
    options.Origin = std::array<Decimal, 3>{*parts[0], *parts[1], *parts[2]};
  }
  if (texts.Scale) {
    Decimal scale;
    if (!ReadNumber(*texts.Scale, reader.SeparatorFor(false), scale)) {
      return reader.Fail(u"--scale", texts::ShapingNotANumber(*texts.Scale));
    }
    const std::optional<std::int64_t> power = PowerOfTen(scale.View());
    // The bound holds for both signs: 1e18 and 1e-18 pass, 1e19 does not.
    if (!power || *power < -kMostScalePower || *power > kMostScalePower) {
      return reader.Fail(u"--scale", texts::kShapingScaleNotPowerOfTen);
    }
    options.ScalePower = power;
  }
  options.SwapXy = texts.SwapXy;

  // Combinations.
  if (texts.ThinKeep && !texts.Thin) {
    return reader.Fail(u"--thin-keep", texts::ShapingNeedsOption(u"--thin"));
  }
  if (texts.Flatten && !texts.ZRange && !texts.Section) {
    return reader.Fail(u"--flatten", texts::kShapingFlattenNeedsSlice);
  }
  if (texts.Thin && texts.Every)
    return reader.Fail(u"--every", texts::ShapingExcludesOption(u"--thin"));
  if (texts.Thin && texts.MaxPoints) {
    return reader.Fail(u"--max-points", texts::ShapingExcludesOption(u"--thin"));
  }
  if (texts.Every && texts.MaxPoints) {
    return reader.Fail(u"--max-points", texts::ShapingExcludesOption(u"--every"));
  }
  // PointShaper::Reshape applies neither origin nor swap when it flattens into a section, so both
  // are refused here rather than silently ignored. A scale still applies there and is allowed.
  if (texts.Section && texts.Flatten && texts.Origin) {
    return reader.Fail(u"--origin", texts::ShapingExcludesOption(u"--section --flatten"));
  }
  if (texts.Section && texts.Flatten && texts.SwapXy) {
    return reader.Fail(u"--swap-xy", texts::ShapingExcludesOption(u"--section --flatten"));
  }
  return true;
}

}  // namespace pelmora::shaping
