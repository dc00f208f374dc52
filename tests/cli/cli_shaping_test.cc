// The shaping options through pelmora-cli, against expectations made here from the inputs'
// coordinate texts with decimal arithmetic of this file's own: a shaped conversion writes the
// very bytes of the plain conversion of a seven-line text that holds only the kept vertices, with
// the texts origin, scale, swap and flatten make of them; for every reading, on one thread and
// on several. Bad options are usage errors that write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/conversion/las_fixtures.h"

namespace pelmora::cli_test {
namespace {

// Wide enough for coordinates shifted to whole units of a cube edge, so that cube indices come
// from integer division with no rounding.
__extension__ typedef __int128 Int128;

// A decimal as its text says it: ±digits × 10^exponent (the exponent that of the last digit),
// and the decimals its fixed-notation text has.
struct TestDecimal {
  // The sign as written, kept for a zero too: "-0.0" is negative with empty digits. Compare and
  // Difference discount it there, while Scaled writes it out again.
  bool negative = false;
  std::string digits;  // without leading zeros; empty for a zero
  // May be positive: "1e1" has digits "1" and exponent 1.
  long exponent = 0;
  // Follows from the exponent and never goes below 0: "1.50e-2" has digits "150", exponent -4 and
  // 4 decimals, as in 0.0150, while "0.5e1" has none.
  long decimals = 0;
};

// [+-] digits [. digits] [e|E [+-] digits]; anything else counts as "0", as the run reads it.
TestDecimal Parse(std::string_view text) {
  // Reads from left to right with one index and collects the digits of both sides of the point in
  // one string; `tail` counts those after the point and is taken off the exponent at the end.
  // "-2000e-2" becomes digits "2000", exponent -2, 2 decimals, negative.
  TestDecimal d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  std::string digits;
  // Trailing zeros count as well, which is how "10.000" keeps its three decimals.
  long tail = 0;
  bool any = false;
  while (i < text.size() && isdigit(static_cast<unsigned char>(text[i])))
    digits += text[i++], any = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) {
      digits += text[i++];
      ++tail;
      any = true;
    }
  }
  long exponent = 0;
  // An exponent needs a digit before it. In "e5" the "e" is left unread, and the length check
  // below turns the text into a zero.
  if (any && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    bool exponent_digits = false;
    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) {
      exponent = exponent * 10 + (text[i++] - '0');
      exponent_digits = true;
    }
    // "1e" and "1e+" are no numbers, so the digits already found no longer count.
    if (!exponent_digits) any = false;
    if (minus) exponent = -exponent;
  }
  // Leftover characters spoil the whole text, not just its end. The sign goes too, since the
  // result is that of a bare "0", a text that parses and so ends the recursion.
  if (!any || i != text.size()) return Parse("0");
  d.exponent = exponent - tail;
  d.decimals = std::max(0L, -d.exponent);
  // With zeros only, find_first_not_of gives npos and the min turns it into the size, so the
  // digits become empty. Exponent and decimals stay: "0.00" still has 2 decimals.
  d.digits = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  return d;
}

// The magnitude's digits at exponent `low` (low <= d.exponent).
std::string DigitsAt(const TestDecimal& d, long low) {
  // A zero is empty at whatever exponent, so zeros of different spellings compare as equal.
  if (d.digits.empty()) return "";
  // 4.5 is "45" at exponent -1; at `low` -3 it becomes "4500". Two numbers brought to the same
  // `low` can be handled as whole numbers.
  return d.digits + std::string(static_cast<std::size_t>(d.exponent - low), '0');
}

// Needs both strings without leading zeros: then the longer one is the larger, as "100" is over
// "99", and strings of one length sort as their numbers do.
int CompareMagnitudeDigits(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

// Exact for any number of digits, unlike a comparison of doubles. The sign counts only for values
// other than zero, so "-0" equals "0". Both magnitudes are brought to the lower exponent: "10" and
// "1e1" both become "10" and compare as equal.
int Compare(const TestDecimal& a, const TestDecimal& b) {
  const bool a_neg = a.negative && !a.digits.empty();
  const bool b_neg = b.negative && !b.digits.empty();
  if (a_neg != b_neg) return a_neg ? -1 : 1;
  const long low = std::min(a.exponent, b.exponent);
  const int magnitude = CompareMagnitudeDigits(DigitsAt(a, low), DigitsAt(b, low));
  // Among negatives the larger magnitude is the smaller number.
  return a_neg ? -magnitude : magnitude;
}

// Column by column from the right, with missing digits read as 0. The loop runs on while a carry
// is left: 95 + 7 gives 2, then 0, then the carried 1, so "102". Two zeros, both empty, give an
// empty sum.
std::string AddDigits(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    sum.insert(sum.begin(), static_cast<char>('0' + (x + y + carry) % 10));
    carry = (x + y + carry) / 10;
  }
  return sum.substr(std::min(sum.find_first_not_of('0'), sum.size()));
}

// a - b for a >= b.
std::string SubtractDigits(const std::string& a, const std::string& b) {
  // Equal inputs give an empty string, the form of zero that Difference looks for. 1000 - 999
  // comes out of the loop as "0001" and is stripped to "1".
  std::string difference;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int x = a[a.size() - 1 - i] - '0' - borrow;
    const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    // Must be settled before 10 is added. A 0 that already lent to the column on its right stands
    // at -1 here, borrows in turn and becomes 9.
    borrow = x < y;
    if (borrow) x += 10;
    difference.insert(difference.begin(), static_cast<char>('0' + x - y));
  }
  return difference.substr(std::min(difference.find_first_not_of('0'), difference.size()));
}

// ±magnitude × 10^exponent in fixed notation with `decimals` decimals (exponent >= -decimals).
std::string Fixed(bool negative, const std::string& magnitude, long exponent, long decimals) {
  // Zeros are appended until the last digit stands at the last decimal: "45" at exponent -1 with 3
  // decimals becomes "4500", then "4.500". An exponent below -decimals would make the count of
  // zeros negative.
  std::string digits = magnitude.empty() ? "0" : magnitude + std::string(exponent + decimals, '0');
  // Leaves at least one digit before the point: "5" with 3 decimals is padded to "0005" and
  // written "0.005". A zero with 2 decimals becomes "0.00" in the same way.
  if (digits.size() <= static_cast<std::size_t>(decimals)) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  return (negative ? "-" : "") + digits;
}

// a - b as the origin's difference is written: the larger of the two counts of decimals, and no
// sign on a zero.
std::string Difference(const TestDecimal& a, const TestDecimal& b) {
  // At the common exponent both magnitudes are whole numbers, which the digit helpers can add and
  // subtract.
  const long low = std::min(a.exponent, b.exponent);
  const std::string x = DigitsAt(a, low), y = DigitsAt(b, low);
  const bool a_neg = a.negative && !a.digits.empty(), b_neg = b.negative && !b.digits.empty();
  bool negative;
  std::string magnitude;
  // With opposite signs the magnitudes add up and a's sign holds: 4.25 - (-0.5) is 4.75.
  if (a_neg != b_neg) {
    magnitude = AddDigits(x, y);
    negative = a_neg;
  } else if (CompareMagnitudeDigits(x, y) >= 0) {
    magnitude = SubtractDigits(x, y);
    negative = a_neg;
  } else {
    // b is the larger in magnitude, so the operands change places to meet SubtractDigits'
    // condition and the sign flips: 4 - 10 is -6, and -4 - (-10) is 6.
    magnitude = SubtractDigits(y, x);
    negative = !a_neg;
  }
  // -5 - (-5) ends up here with a's minus sign, which a zero must not show.
  if (magnitude.empty()) negative = false;
  // `low` is never below minus the larger count of decimals, as Fixed requires, because Parse
  // derives both from the same exponent.
  return Fixed(negative, magnitude, low, std::max(a.decimals, b.decimals));
}

// d × 10^power: the point moves, the sign stays as written.
std::string Scaled(const TestDecimal& d, long power) {
  // Scaling down adds decimals and scaling up uses them up, to 0 at the least: -4.5 at power -3 is
  // "-0.0045", 4.25 at power 1 is "42.5" and 7 at power 1 is "70".
  const long decimals = std::max(0L, d.decimals - power);
  // Unlike Difference, this keeps the minus of a zero: "-0" at power 1 is still "-0".
  if (d.digits.empty()) return Fixed(d.negative, "", 0, decimals);
  return Fixed(d.negative, d.digits, d.exponent + power, decimals);
}

// floor(d × 10^power), for the test's small values.
Int128 FloorShifted(const TestDecimal& d, long power) {
  const long exponent = d.exponent + power;
  Int128 whole = 0;
  bool remainder = false;
  // How many leading digits stand before the point after the shift. It is 0 or less for magnitudes
  // below 1, whose digits then all go to the remainder.
  const long keep = static_cast<long>(d.digits.size()) + std::min(exponent, 0L);
  for (long i = 0; i < static_cast<long>(d.digits.size()); ++i) {
    if (i < keep) {
      whole = whole * 10 + (d.digits[static_cast<std::size_t>(i)] - '0');
    } else if (d.digits[static_cast<std::size_t>(i)] != '0') {
      remainder = true;
    }
  }
  for (long i = 0; i < exponent; ++i) whole *= 10;
  // Dropping digits rounds towards zero, so a negative number that lost a nonzero digit goes one
  // further down: -2.5 keeps 2, has a remainder and gives -3, while -2.0 gives -2.
  if (d.negative) whole = remainder ? -whole - 1 : -whole;
  return whole;
}

// For b > 0. C++ division truncates towards zero, so -7 / 2 is -3 with a remainder, and the floor
// is -4. Without the correction the cubes on both sides of zero would merge into one.
Int128 FloorDivide(Int128 a, Int128 b) {
  const Int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

using Texts = std::array<std::string, 3>;

// The POINTs of a drawing (the frame has none), as their texts.
std::vector<Texts> PointsOf(const std::string& dxf) {
  // A DXF text is pairs of lines, a group code and its value. The lines are split first, without
  // their CR, and then walked two at a time.
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < dxf.size();) {
    std::size_t end = dxf.find('\n', begin);
    if (end == std::string::npos) end = dxf.size();
    std::string line = dxf.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    begin = end + 1;
  }
  std::vector<Texts> points;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    // std::stoi throws on a blank line, so a pair with a blank code is passed over.
    if (lines[i].find_first_not_of(' ') == std::string::npos) continue;
    if (std::stoi(lines[i]) != 0 || lines[i + 1] != "POINT") continue;
    Texts texts;
    // Code 0 begins the next entity and so ends this POINT.
    for (std::size_t j = i + 2; j + 1 < lines.size() && std::stoi(lines[j]) != 0; j += 2) {
      const int code = std::stoi(lines[j]);
      // Codes 10, 20 and 30 hold X, Y and Z and land at indices 0, 1 and 2. The values stay texts,
      // so a difference in spelling shows as well as one in value.
      if (code == 10 || code == 20 || code == 30) texts[code / 10 - 1] = lines[j + 1];
    }
    points.push_back(texts);
  }
  return points;
}

// The header makes the seven lines. The coordinates go in as they are, so spellings such as "1e1"
// or "-0" reach the reader unchanged.
std::string SevenLineText(const std::vector<Texts>& points) {
  std::string text = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(points.size()) +
                     "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
  for (const Texts& p : points) text += p[0] + " " + p[1] + " " + p[2] + "\n";
  // The window's text has eight lines at least: an empty body is an empty line.
  return points.empty() ? text + "\n" : text;
}

// What a shaping does, as this test computes it: which vertices it keeps, by their texts and
// index among those the crops kept, and how it writes them.
struct Shaping {
  // Shown in the failure trace, and the key by which CheckShapings' `only` picks shapings.
  std::string Name;
  std::vector<std::string> Args;
  // Sees the file's own coordinates, before Reshape. The default keeps all.
  std::function<bool(const Texts&)> InCrops = [](const Texts&) { return true; };
  // The kept ones of those the crops kept, all at once (thinning looks at them all).
  std::function<std::vector<bool>(const std::vector<Texts>&)> Thinning = nullptr;
  // Applied last and to kept vertices only, so crops and cubes are not affected by origin, scale,
  // swap or flatten.
  std::function<Texts(const Texts&)> Reshape = [](const Texts& t) { return t; };
};

bool InRange(const std::string& text, std::optional<std::string> low,
             std::optional<std::string> high) {
  // Both bounds belong to the range, and a missing one leaves that side open. The comparison is
  // decimal: 10.0000000000000000000000000001 is outside a maximum of 10, though as a double it
  // would be 10.
  const TestDecimal d = Parse(text);
  return (!low || Compare(d, Parse(*low)) >= 0) && (!high || Compare(d, Parse(*high)) <= 0);
}

std::tuple<Int128, Int128, Int128> CubeOf(const Texts& t, const std::string& cell) {
  // The cell is u × 10^e with u small: floor(c / cell) = floor(floor(c × 10^-e) / u).
  const TestDecimal edge = Parse(cell);
  // The edge as a whole number of its own last decimal: "2.5" has exponent -1 and gives 25 units.
  // A coordinate of 7.6 is then 76, in cube 3; -0.1 is -1, in cube -1.
  const Int128 units = FloorShifted(edge, -edge.exponent);
  auto index = [&](const std::string& c) {
    return FloorDivide(FloorShifted(Parse(c), -edge.exponent), units);
  };
  return {index(t[0]), index(t[1]), index(t[2])};
}

// insert tells whether the cube is new, so the first point in input order wins. The flags run
// parallel to `points`.
std::vector<bool> ThinFirst(const std::vector<Texts>& points, const std::string& cell) {
  std::set<std::tuple<Int128, Int128, Int128>> seen;
  std::vector<bool> kept;
  for (const Texts& p : points) kept.push_back(seen.insert(CubeOf(p, cell)).second);
  return kept;
}

// The map holds the index of the current keeper of each cube. A later point replaces it only when
// strictly lower, so the earlier one stays among equal heights, which are compared here as long
// doubles.
std::vector<bool> ThinLowest(const std::vector<Texts>& points, const std::string& cell) {
  std::map<std::tuple<Int128, Int128, Int128>, std::size_t> keeper;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [it, added] = keeper.try_emplace(CubeOf(points[i], cell), i);
    if (!added &&
        strtold(points[i][2].c_str(), nullptr) < strtold(points[it->second][2].c_str(), nullptr)) {
      it->second = i;
    }
  }
  // The map is ordered by cube; going back to flags by index restores the input order, in which
  // the drawing is written.
  std::vector<bool> kept(points.size(), false);
  for (const auto& [cube, i] : keeper) kept[i] = true;
  return kept;
}

// At most `most` points: the first of each cube of the smallest edge 0.001 × 2^j holding at
// most `most` cubes; a cloud of at most `most` points keeps them all.
std::vector<bool> AtMost(const std::vector<Texts>& points, std::size_t most) {
  if (points.size() <= most) return std::vector<bool>(points.size(), true);
  // The edge doubles with each round. Coordinates are floored to thousandths and divided by 2^j:
  // at j = 3 the edge is 0.008 and 12.345 falls in cube 12345 / 8 = 1543. In the end only indices
  // -1 and 0 are left on an axis, at most 8 cubes, so the search ends for a `most` of 8 or more.
  for (int j = 0;; ++j) {
    std::set<std::tuple<Int128, Int128, Int128>> cubes;
    std::vector<bool> kept;
    for (const Texts& p : points) {
      auto index = [&](const std::string& c) {
        return FloorDivide(FloorShifted(Parse(c), 3), Int128{1} << j);
      };
      // Each round starts with empty sets, so the flags returned belong to the edge that passed,
      // not to a finer one.
      kept.push_back(cubes.insert({index(p[0]), index(p[1]), index(p[2])}).second);
    }
    if (cubes.size() <= most) return kept;
  }
}

// The cloud of the texts tests: random millimetre coordinates, and lines on and about the
// bounds the shapings use, with negative zeros, exponents and long digit strings.
std::vector<Texts> EdgeCloud() {
  // The first lines spell one point on the corner of the box in several ways, or miss it by a step
  // of 1e-28 or so that a double cannot hold: a run that compared rounded values would keep the
  // wrong ones.
  std::vector<Texts> points = {
      {"10", "20", "5"},
      {"10.000", "20.0", "5.00"},
      {"1e1", "2E1", "0.5e1"},
      {"9.9999999999999999999999999999", "20", "5"},
      {"10.0000000000000000000000000001", "20", "5"},
      {"-10", "-20", "-5"},
      {"-10.0000000000000000000000000001", "-20", "-5"},
      {"-0", "-0", "-0"},
      {"0", "-0.000", "0.0"},
      {"-0.0", "7", "-0"},
      {"100e-1", "-2000e-2", "5"},
      {"123.456789123456789123456789", "-987.000000000000000000000001", "3.5"},
      {"+4.25", "+0.75", "+1"},
      {".5", "-.25", "2."},
      {"4.5", "4.5", "4.5"},
      {"5", "4.4999999999999999999", "-4.5000000000000000001"},
  };
  // The fixed seed makes repeated calls return the same cloud, which the --info test relies on
  // when it calls this twice.
  std::mt19937 random(29);
  std::uniform_int_distribution<int> units(-2000000, 2000000);
  std::uniform_int_distribution<int> places(0, 4);
  for (int i = 0; i < 6000; ++i) {
    Texts p;
    for (int axis = 0; axis < 3; ++axis) {
      // Heights span a tenth of the range of X and Y.
      const int u = units(random) / (axis == 2 ? 10 : 1);
      const int k = places(random);
      std::string digits = std::to_string(std::abs(u));
      // The last k digits become decimals, after padding so that one digit stays before the point:
      // -57 with k = 3 goes from "57" to "0057" to "-0.057".
      if (k > 0) {
        if (digits.size() <= static_cast<std::size_t>(k))
          digits.insert(0, k + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(k), ".");
      }
      p[axis] = (u < 0 ? "-" : "") + digits;
    }
    points.push_back(p);
  }
  return points;
}

// Each entry states the same shaping twice, as options for pelmora-cli and as functions for the
// expectation. The numbers in both must change together.
std::vector<Shaping> Shapings() {
  std::vector<Shaping> shapings;
  {
    Shaping s{"box", {"--box=-10,-20,-5,10,20,5"}};
    s.InCrops = [](const Texts& t) {
      return InRange(t[0], "-10", "10") && InRange(t[1], "-20", "20") && InRange(t[2], "-5", "5");
    };
    shapings.push_back(s);
  }
  {
    // An empty place in the list is a bound not given: only X from -10, Z from 4.5 and Y up to 20
    // are tested.
    Shaping s{"box_half_open", {"--box=-10,,4.5,,20,"}};
    s.InCrops = [](const Texts& t) {
      return InRange(t[0], "-10", {}) && InRange(t[1], {}, "20") && InRange(t[2], "4.5", {});
    };
    shapings.push_back(s);
  }
  {
    // The lower bound "-0" has to act as 0, so points at "0", "-0" and "0.0" are all kept.
    Shaping s{"z_range_flat", {"--z-range=-0,5", "--flatten"}};
    s.InCrops = [](const Texts& t) { return InRange(t[2], "0", "5"); };
    // Flattening writes a plain "0" whatever decimals or sign the height had.
    s.Reshape = [](const Texts& t) { return Texts{t[0], t[1], "0"}; };
    shapings.push_back(s);
  }
  {
    // A line along y at x = 10: the band is 10 - 2.5 <= x <= 10 + 2.5, exactly.
    Shaping s{"section", {"--section=10,-5,10,30,5"}};
    // Y is not tested: the ends of the line at -5 and 30 do not bound the band.
    s.InCrops = [](const Texts& t) { return InRange(t[0], "7.5", "12.5"); };
    shapings.push_back(s);
  }
  {
    Shaping s{"thin", {"--thin", "2.5"}};
    s.Thinning = [](const std::vector<Texts>& p) { return ThinFirst(p, "2.5"); };
    shapings.push_back(s);
  }
  {
    // The crop has to come before the thinning. 500 is no multiple of 40, so cubes straddle the
    // box's border, and a lower point outside it could otherwise take a cube from one inside.
    Shaping s{"thin_lowest", {"--thin=40", "--thin-keep=lowest", "--box=-500,-500,,500,500,"}};
    s.InCrops = [](const Texts& t) {
      return InRange(t[0], "-500", "500") && InRange(t[1], "-500", "500");
    };
    s.Thinning = [](const std::vector<Texts>& p) { return ThinLowest(p, "40"); };
    shapings.push_back(s);
  }
  {
    Shaping s{"every", {"--every", "7"}};
    s.Thinning = [](const std::vector<Texts>& p) {
      std::vector<bool> kept;
      // Counts from the first vertex: indices 0, 7, 14 and so on are kept.
      for (std::size_t i = 0; i < p.size(); ++i) kept.push_back(i % 7 == 0);
      return kept;
    };
    shapings.push_back(s);
  }
  {
    Shaping s{"max_points", {"--max-points=500"}};
    s.Thinning = [](const std::vector<Texts>& p) { return AtMost(p, 500); };
    shapings.push_back(s);
  }
  {
    Shaping s{"origin_scale_swap", {"--origin=10,-0.5,1e1", "--scale=0.001", "--swap-xy"}};
    s.Reshape = [](const Texts& t) {
      const std::string origin[3] = {"10", "-0.5", "1e1"};
      Texts out;
      for (int axis = 0; axis < 3; ++axis) {
        // The origin comes off before the scaling: 4.25 - 10 is "-5.75", then "-0.00575". The
        // difference is parsed again so that Scaled sees its decimals, which may be more than
        // those of the coordinate.
        out[axis] = Scaled(Parse(Difference(Parse(t[axis]), Parse(origin[axis]))), -3);
      }
      // Last, so the origin's first value is taken from the file's X even though the result is
      // written as Y.
      std::swap(out[0], out[1]);
      return out;
    };
    shapings.push_back(s);
  }
  {
    Shaping s{"scale_up", {"--scale=10", "--box=,,,100,,"}};
    // The box is in the file's coordinates, not the scaled ones: x = 100 is kept and written as
    // 1000.
    s.InCrops = [](const Texts& t) { return InRange(t[0], {}, "100"); };
    s.Reshape = [](const Texts& t) {
      return Texts{Scaled(Parse(t[0]), 1), Scaled(Parse(t[1]), 1), Scaled(Parse(t[2]), 1)};
    };
    shapings.push_back(s);
  }
  {
    Shaping s{"nothing_kept", {"--z-range=1e9,"}};
    // The clouds this runs on have heights far below 1e9. It covers the empty drawing and the
    // summary's wording for no points.
    s.InCrops = [](const Texts&) { return false; };
    shapings.push_back(s);
  }
  return shapings;
}

// The expected drawing comes from pelmora-cli too: TextsOf reads the vertices, a Shaping picks and
// rewrites them, and PlainDrawing converts the result without options. The tests thus hold a
// shaped run against a plain one.
class CliShapingTest : public CliTest {
 protected:
  // The texts of the vertices of `input` read with `read`, as the plain run writes them.
  std::vector<Texts> TextsOf(const std::filesystem::path& input, const std::string& read) {
    const std::filesystem::path out = Path("texts.dxf");
    const CliRun run =
        RunCli({"--read", read, "--no-flip-y", "--no-flip-z", "-q", "-o", out.string(), input});
    // gtest's ASSERT macros return without a value and cannot stand in a function that returns
    // one. After a failed run CheckShapings stops at its own check for empty texts.
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    return PointsOf(ReadBytes(out));
  }

  // The plain conversion of the seven-line text of `points`.
  std::string PlainDrawing(const std::vector<Texts>& points) {
    // The same two names serve each call, so the drawing is returned as bytes before the next call
    // overwrites it.
    WriteBytes(Path("kept.ply"), SevenLineText(points));
    const CliRun run = RunCli({"-q", "-o", Path("kept.dxf").string(), Path("kept.ply").string()});
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    return ReadBytes(Path("kept.dxf"));
  }

  // Every shaping of `input`, on one thread and on three, against its expectation.
  void CheckShapings(const std::filesystem::path& input, const std::string& read,
                     const std::vector<std::string>& only = {}) {
    const std::vector<Texts> texts = TextsOf(input, read);
    // Without vertices the comparisons below would hold for empty drawings and prove nothing.
    ASSERT_FALSE(texts.empty());
    for (const Shaping& shaping : Shapings()) {
      // An empty `only` means all shapings.
      if (!only.empty() && std::find(only.begin(), only.end(), shaping.Name) == only.end()) {
        continue;
      }
      SCOPED_TRACE(shaping.Name + " of " + input.filename().string());
      std::vector<Texts> cropped;
      for (const Texts& t : texts) {
        if (shaping.InCrops(t)) cropped.push_back(t);
      }
      std::vector<Texts> kept;
      const std::vector<bool> thinned =
          shaping.Thinning ? shaping.Thinning(cropped) : std::vector<bool>(cropped.size(), true);
      // `thinned` is indexed like `cropped`, not like `texts`.
      for (std::size_t i = 0; i < cropped.size(); ++i) {
        if (thinned[i]) kept.push_back(shaping.Reshape(cropped[i]));
      }
      const std::string want = PlainDrawing(kept);
      // One expectation serves both runs, so the number of threads must not change a byte.
      for (const char* jobs : {"1", "3"}) {
        const std::filesystem::path out = Path("shaped.dxf");
        std::vector<std::string> args = {"--read", read, "-j", jobs, "-o", out.string()};
        args.insert(args.end(), shaping.Args.begin(), shaping.Args.end());
        args.push_back(input.string());
        // The summary is searched for English words below, so the run gets an English locale
        // instead of the user's.
        const CliRun run = RunCli(args, {"LC_ALL=en_US.UTF-8", "LANGUAGE="});
        ASSERT_EQ(run.ExitStatus, 0) << run.Err;
        EXPECT_TRUE(SameBytes(ReadBytes(out), want)) << "-j " << jobs;
        const std::string counted =
            kept.empty() ? "(none of " + std::to_string(texts.size()) + " points kept"
                         : "(" + std::to_string(kept.size()) + " of " +
                               std::to_string(texts.size()) + " points drawn)";
        // The total is that of the whole input, before the crops.
        EXPECT_NE(run.Out.find(counted), std::string::npos) << run.Out;

        // --info tells the same count and the very size, writing nothing.
        std::filesystem::remove(out);
        // Removes "-o" and its path, which stand at places 4 and 5 of the list built above; this
        // depends on that order. The front insertion has to follow, as it shifts the places by
        // one.
        args.erase(args.begin() + 4, args.begin() + 6);
        args.insert(args.begin(), "--info");
        const CliRun info = RunCli(args, {"LC_ALL=en_US.UTF-8", "LANGUAGE="});
        ASSERT_EQ(info.ExitStatus, 0) << info.Err;
        EXPECT_NE(info.Out.find("points drawn: " + std::to_string(kept.size()) +
                                "; DXF: " + std::to_string(want.size()) + " bytes"),
                  std::string::npos)
            << info.Out;
        EXPECT_FALSE(std::filesystem::exists(out));
      }
    }
  }
};

// One cloud goes through two readers. The full set of shapings runs on the PLY text, a selection
// on the same lines as a comma-separated table.
TEST_F(CliShapingTest, EachShapingOfTheWindowsTextAndOfATableIsThePlainRunOfItsKeptLines) {
  std::vector<Texts> cloud = EdgeCloud();
  WriteBytes(Path("cloud.ply"), SevenLineText(cloud));
  // The reader's own texts are the file's: the test's expectations start from what it wrote.
  ASSERT_EQ(TextsOf(Path("cloud.ply"), "window"), cloud);
  CheckShapings(Path("cloud.ply"), "window");
  std::string table;
  for (const Texts& p : cloud) table += p[0] + "," + p[1] + "," + p[2] + "\n";
  WriteBytes(Path("cloud.csv"), table);
  CheckShapings(Path("cloud.csv"), "table", {"box", "section", "thin_lowest", "origin_scale_swap"});
}

TEST_F(CliShapingTest, ReadersBlocksAreShapedAsTheirLines) {
  // LAS: exact decimals of units 0.001 about a site origin, and binary PLY doubles.
  testing::LasFileForTest las;
  // A large offset on one axis and a negative one on another, so the shapings must work on the
  // coordinates after the offset, not on the stored units.
  las.Offset[0] = 500000;
  las.Offset[1] = -20;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> units(-200000, 200000);
  for (int i = 0; i < 5000; ++i)
    las.Points.push_back({units(random), units(random), units(random) / 20});
  las.Points.push_back({0, 0, 0});
  // Its Y is 40000 × 0.001 - 20 = 20, right on the upper bound of box_half_open.
  las.Points.push_back({-10000, 40000, -5000});
  WriteBytes(Path("site.las"), las.Bytes());
  CheckShapings(
      Path("site.las"), "las",
      {"box_half_open", "thin", "thin_lowest", "every", "max_points", "origin_scale_swap"});

  std::string binary =
      "ply\nformat binary_little_endian 1.0\nelement vertex 4000\nproperty double x\n"
      "property double y\nproperty double z\nend_header\n";
  for (int i = 0; i < 4000; ++i) {
    // Divisors such as 300 and 7000 give doubles without a short decimal form, so the texts to
    // shape are long ones.
    const double xyz[3] = {units(random) / 1000.0, units(random) / 300.0, units(random) / 7e3};
    // The doubles are copied as they lie in memory, which matches the header on a little-endian
    // machine.
    binary.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
  }
  WriteBytes(Path("binary.ply"), binary);
  CheckShapings(Path("binary.ply"), "ply", {"box", "z_range_flat", "thin", "every", "scale_up"});
}

// The coordinates of these files are not made here, so the expectations rest on what TextsOf reads
// from them.
TEST_F(CliShapingTest, RealFixturesOfLazAndE57AreShapedAsTheirLines) {
  const std::filesystem::path data = PELMORA_TEST_DATA_DIR;
  CheckShapings(data / "laz" / "autzen_trim.laz", "laz",
                {"thin", "max_points", "origin_scale_swap"});
  CheckShapings(data / "e57" / "bunnyFloat.e57", "e57", {"box_half_open", "every", "scale_up"});
}

TEST_F(CliShapingTest, InfoTellsTheCountAndExtentsInTheFilesCoordinates) {
  WriteBytes(Path("cloud.ply"), SevenLineText(EdgeCloud()));
  const CliRun run =
      RunCli({"--info", Path("cloud.ply").string()}, {"LC_ALL=en_US.UTF-8", "LANGUAGE="});
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  std::string low[3], high[3];
  const std::vector<Texts> cloud = EdgeCloud();
  // Finds the extents by decimal comparison but keeps the texts, as --info is expected to print
  // them in the file's own spelling. The comparisons are strict, so the first of several equal
  // spellings stays.
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = high[axis] = cloud[0][axis];
    for (const Texts& p : cloud) {
      if (Compare(Parse(p[axis]), Parse(low[axis])) < 0) low[axis] = p[axis];
      if (Compare(Parse(p[axis]), Parse(high[axis])) > 0) high[axis] = p[axis];
    }
  }
  const std::string want = ": " + std::to_string(cloud.size()) + " vertices; X " + low[0] + " to " +
                           high[0] + ", Y " + low[1] + " to " + high[1] + ", Z " + low[2] + " to " +
                           high[2] + "; points drawn: " + std::to_string(cloud.size()) + "; DXF: ";
  EXPECT_NE(run.Out.find(want), std::string::npos) << run.Out << "\n" << want;
  EXPECT_FALSE(std::filesystem::exists(Path("cloud.dxf")));
  // Standard input needs no -o for it.
  const CliRun piped =
      RunCli({"--info", "-"}, {"LC_ALL=en_US.UTF-8", "LANGUAGE="}, Path("cloud.ply"));
  // The same line is expected from a pipe, where the extents have to come from standard input.
  EXPECT_EQ(piped.ExitStatus, 0) << piped.Err;
  EXPECT_NE(piped.Out.find(want), std::string::npos) << piped.Out;
}

TEST_F(CliShapingTest, BadOptionsAreUsageErrorsThatWriteNothing) {
  WriteBytes(Path("a.ply"), SevenLineText(EdgeCloud()));
  // Most runs below name no output, so a drawing beside the input is given known content: a run
  // that wrote over it would show.
  WriteBytes(Path("a.dxf"), "old");
  const std::string a = Path("a.ply").string();
  const struct {
    std::vector<std::string> args;
    // The start of the message after the program's name; it may stop short of the full text.
    std::string message;
  } cases[] = {
      {{"--box=5,,,1,,"}, "--box: the X minimum exceeds its maximum"},
      {{"--box=1,2,3"}, "--box: give 6 values separated by commas"},
      {{"--box=a,,,,,"}, "--box: \"a\" is not a number"},
      {{"--z-range=3,1"}, "--z-range: the Z minimum exceeds its maximum"},
      {{"--section=1,1,1,1,2"}, "--section: the section line has no length"},
      {{"--section=0,0,1,1,0"}, "--section: the width is 0 or less"},
      {{"--section=0,0,1,1"}, "--section: give 5 values separated by commas"},
      {{"--thin=0"}, "--thin: the cube edge is 0 or less"},
      {{"--thin=-1"}, "--thin: the cube edge is 0 or less"},
      {{"--thin=1", "--thin-keep=middle"}, "--thin-keep: \"middle\""},
      {{"--thin-keep=lowest"}, "--thin-keep: it needs --thin"},
      {{"--thin=1", "--every=2"}, "--every: it cannot be combined with --thin"},
      {{"--every=2", "--max-points=3"}, "--max-points: it cannot be combined with --every"},
      {{"--every=0"}, "--every: \"0\" is not a whole number"},
      {{"--max-points=x"}, "--max-points: \"x\" is not a whole number"},
      {{"--scale=2"}, "--scale: the scale is not a power of ten"},
      {{"--scale=1e19"}, "--scale: the scale is not a power of ten"},
      {{"--origin=1,2"}, "--origin: give 3 values separated by commas"},
      {{"--flatten"}, "--flatten: it needs --z-range or --section"},
      {{"--section=0,0,1,1,1", "--flatten", "--swap-xy"}, "--swap-xy: it cannot be combined"},
      {{"--info", "-o", Path("b.dxf").string()}, "--info writes nothing"},
      {{"--every=2", "--extents"}, "--extents: it cannot be combined with --thin, --every or"},
      {{"--max-points=9", "--extents"}, "--extents: it cannot be combined with --thin"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(a);
    const CliRun run = RunCli(args, {"LC_ALL=en_US.UTF-8", "LANGUAGE="});
    EXPECT_EQ(run.ExitStatus, 2) << c.message;
    // rfind from position 0 matches only at the very start, so nothing may be printed before the
    // message.
    EXPECT_EQ(run.Err.rfind("pelmora-cli: " + c.message, 0), 0u) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadBytes(Path("a.dxf")), "old");
    EXPECT_FALSE(std::filesystem::exists(Path("b.dxf")));
  }
  // Two reads of standard input cannot be made.
  for (const char* option : {"--max-points=5", "--thin-keep=highest"}) {
    const CliRun run = RunCli({"--thin=1", option, "-o", Path("b.dxf").string(), "-"},
                              {"LC_ALL=en_US.UTF-8", "LANGUAGE="}, Path("a.ply"));
    // The pair --thin and --max-points is refused whatever the input is, so the message about
    // reading twice cannot be expected here.
    if (std::string_view(option).starts_with("--max")) {
      EXPECT_EQ(run.ExitStatus, 2);  // with --thin: refused for the combination first
      continue;
    }
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Err.rfind("pelmora-cli: --thin-keep reads the input twice", 0), 0u) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Path("b.dxf")));
  }
  // Without --thin the option is valid by itself, and the refusal must now name standard input's
  // single reading as the reason.
  const CliRun run = RunCli({"--max-points=5", "-o", Path("b.dxf").string(), "-"},
                            {"LC_ALL=en_US.UTF-8", "LANGUAGE="}, Path("a.ply"));
  EXPECT_EQ(run.ExitStatus, 2);
  EXPECT_EQ(run.Err.rfind("pelmora-cli: --max-points reads the input twice", 0), 0u) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(Path("b.dxf")));
}

}  // namespace
}  // namespace pelmora::cli_test
