// The thinning grid: exact cube indices, the table of occupied cubes with its keepers, and the
// budgets by count.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "conversion/shaping/cube_index.h"
#include "conversion/shaping/occupied_cubes.h"
#include "conversion/shaping/point_budget.h"

namespace pelmora::shaping {
namespace {

// A view of `text`, which must outlive it.
DecimalView Read(std::string_view text) {
  DecimalView view;
  EXPECT_TRUE(ReadDecimal(text, view)) << text;
  return view;
}

// Callers pass temporary strings that are gone once this returns, so the cell must not refer back
// to the text.
CellSize Cell(const std::string& text) {
  CellSize cell;
  EXPECT_TRUE(CellSizeOf(Read(text), cell)) << text;
  return cell;
}

TEST(CubeIndexTest, CellsAreWholeUnitsTimesAPowerOfTen) {
  struct Row {
    const char* text;
    std::uint64_t units;
    std::int64_t exponent;
  };
  // Trailing zeros move into the exponent: 250 becomes 25 × 10^1 and 0.50 becomes 5 × 10^-1. The
  // last row has 18 digits, the most that are accepted.
  for (const Row& row :
       {Row{"0.05", 5, -2}, Row{"0.50", 5, -1}, Row{"1.5e3", 15, 2}, Row{"250", 25, 1},
        Row{"000.125", 125, -3}, Row{"123456789012345678", 123456789012345678, 0}}) {
    SCOPED_TRACE(row.text);
    const CellSize cell = Cell(row.text);
    EXPECT_EQ(cell.Units, row.units);
    EXPECT_EQ(cell.Exponent, row.exponent);
  }
  // Zero and negative edges are refused, and so are 19 significant digits, even where the number
  // would fit into 64 bits.
  for (const char* text :
       {"0", "-0", "-1", "0.000", "1234567890123456789", "1.234567890123456789"}) {
    CellSize cell;
    EXPECT_FALSE(CellSizeOf(Read(text), cell)) << text;
  }
}

TEST(CubeIndexTest, IndexIsTheExactFloorOfTheQuotient) {
  struct Row {
    const char* coordinate;
    const char* cell;
    std::int64_t expected;
  };
  // The quotient is rounded down, not towards zero: 500123.456 / 0.5 = 1000246.912 gives 1000246,
  // while -1500.0001 / 1500 lies just below -1 and gives -2. Rows with some twenty digits differ
  // from a cube border by less than a long double could hold.
  const Row rows[] = {
      {"0", "0.05", 0},
      {"-0", "0.05", 0},
      {"0.05", "0.05", 1},
      {"0.0499999999999999999999", "0.05", 0},
      {"-0.0000000000000000000001", "0.05", -1},
      {"-0.05", "0.05", -1},
      {"-0.050000000000000000001", "0.05", -2},
      {"500123.456", "0.5", 1000246},
      {"500123.456", "1e3", 500},
      {"5.00123456e5", "1000", 500},
      {"-1500", "1.5e3", -1},
      {"-1500.0001", "1.5e3", -2},
      {"1e10", "0.001", 10'000'000'000'000},
      {"140737488355.327", "0.001", 140737488355327},  // the largest index there is
      {"-140737488355.327", "0.001", -140737488355327},
      {"-140737488355.3269", "0.001", -140737488355327},
      {"123456789012345678901234567890", "123456789012345678", 1000000000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.coordinate) + " / " + row.cell);
    // No row expects 12345, so a call that reports success without setting the index is noticed.
    std::int64_t index = 12345;
    ASSERT_TRUE(CubeIndexOf(Read(row.coordinate), Cell(row.cell), index));
    EXPECT_EQ(index, row.expected);
  }
  std::int64_t index = 0;
  // The first quotient is 2^47, one past the largest index. The second, -140737488355327.1, is
  // rounded down to -2^47, one past the smallest. The huge exponent must be refused as well.
  for (const char* beyond : {"140737488355.328", "-140737488355.3271", "1e1000000", "-1e20"}) {
    EXPECT_FALSE(CubeIndexOf(Read(beyond), Cell("0.001"), index)) << beyond;
  }
}

// floor(a / b) of 128-bit integers, b > 0.
__extension__ typedef __int128 Int128;

Int128 FloorDivide(Int128 a, Int128 b) {
  Int128 q = a / b;
  // Integer division cuts towards zero, so a negative quotient with a remainder is one too high:
  // -7 / 2 gives -3 with remainder -1, and the floor is -4.
  if (a % b != 0 && a < 0) --q;
  return q;
}

TEST(CubeIndexTest, RandomQuotientsAgreeWithIntegerDivision) {
  std::mt19937_64 random(29);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + below(10));
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const bool negative = below(2) == 0;
    const std::string integer = digits(below(12));
    const std::string fraction = digits(below(12));
    const int exponent = below(9) - 4;
    // The fraction may be empty, which yields texts such as "5.e2" that must parse too.
    const std::string text = (negative ? "-" : "") + (integer.empty() ? "0" : integer) + "." +
                             fraction + "e" + std::to_string(exponent);
    // Units may end in zeros, as in 500e-1, so cells that have to be reduced are covered as well.
    const std::uint64_t units = 1 + random() % 999999;
    const int cell_exponent = below(8) - 5;
    const std::string cell_text = std::to_string(units) + "e" + std::to_string(cell_exponent);
    SCOPED_TRACE(text + " / " + cell_text);
    // Both as whole numbers over 10^-m, m the smaller exponent.
    Int128 a = 0;
    // Reads all digits as one whole number and leaves the decimal point to the exponent ea. For
    // 12.5e1 over a cell of 5e-1, a = 125, ea = 0 and m = -1, so a becomes 1250, c stays 5, and
    // the index is 250.
    for (const char c : integer + fraction) a = a * 10 + (c - '0');
    if (negative) a = -a;
    const int ea = exponent - static_cast<int>(fraction.size());
    const int m = std::min(ea, cell_exponent);
    Int128 c = units;
    // Bringing both to the smaller exponent takes multiplications alone, so nothing is lost. With
    // at most 22 digits and 9 further factors of ten, a stays below 10^31 and fits into 128 bits.
    for (int k = m; k < ea; ++k) a *= 10;
    for (int k = m; k < cell_exponent; ++k) c *= 10;
    const Int128 expected = FloorDivide(a, c);
    const bool in_range = expected >= -kMaxCubeIndex && expected <= kMaxCubeIndex;
    std::int64_t index = 0;
    // Quotients beyond the index range occur here too, and for them the call has to return false.
    ASSERT_EQ(CubeIndexOf(Read(text), Cell(cell_text), index), in_range);
    if (in_range) {
      ASSERT_EQ(index, static_cast<std::int64_t>(expected));
    }
  }
}

using KeyTuple = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// Mixes three kinds of index: a few around zero that collide often, the three outermost at either
// end of the range, and a wider spread from -100 to 100. Collisions exercise the lookup, and the
// extremes exercise the packing of large values.
CubeKey RandomKey(std::mt19937_64& random) {
  auto index = [&]() -> std::int64_t {
    switch (random() % 4) {
      case 0:
        return static_cast<std::int64_t>(random() % 7) - 3;
      case 1:
        return random() % 2 ? kMaxCubeIndex - static_cast<std::int64_t>(random() % 3)
                            : -kMaxCubeIndex + static_cast<std::int64_t>(random() % 3);
      default:
        return static_cast<std::int64_t>(random() % 201) - 100;
    }
  };
  // A braced list is evaluated from left to right, so a given seed yields the same keys in every
  // run.
  return {index(), index(), index()};
}

TEST(OccupiedCubesTest, FirstOfEachCubeAsAMapWouldKeepIt) {
  std::mt19937_64 random(7);
  OccupiedCubes cubes(ThinKeep::kFirst);
  std::map<KeyTuple, int> reference;
  for (int i = 0; i < 200000; ++i) {
    const CubeKey key = RandomKey(random);
    // emplace leaves an existing entry alone and reports true just for a new key, which is the
    // answer AddFirst has to give.
    const bool added = reference.emplace(KeyTuple{key.X, key.Y, key.Z}, i).second;
    ASSERT_EQ(cubes.AddFirst(key), added) << i;
  }
  EXPECT_EQ(cubes.Count(), reference.size());
  // The figure the header states: at most 32 bytes a cube beside the last block of entries.
  EXPECT_LE(cubes.Bytes(), cubes.Count() * 32 + 65536 * 18);
}

TEST(OccupiedCubesTest, LowestAndHighestKeepTheFirstOfEqualHeights) {
  for (const ThinKeep keep : {ThinKeep::kLowest, ThinKeep::kHighest}) {
    SCOPED_TRACE(keep == ThinKeep::kLowest ? "lowest" : "highest");
    std::mt19937_64 random(11);
    OccupiedCubes cubes(keep);
    std::map<KeyTuple, std::pair<Extended, std::uint64_t>> reference;
    std::vector<std::pair<CubeKey, Extended>> points;
    for (std::uint64_t n = 0; n < 100000; ++n) {
      const CubeKey key = RandomKey(random);
      const Extended z = static_cast<Extended>(random() % 50) / 3;  // many equal heights
      points.emplace_back(key, z);
      cubes.Offer(key, n, z);
      auto [it, added] = reference.emplace(KeyTuple{key.X, key.Y, key.Z}, std::pair{z, n});
      // The strict comparison leaves the earlier point in place when heights are equal, the rule
      // the cubes are held to.
      if (!added && (keep == ThinKeep::kLowest ? z < it->second.first : z > it->second.first)) {
        it->second = {z, n};
      }
    }
    EXPECT_EQ(cubes.Count(), reference.size());
    EXPECT_LE(cubes.Bytes(), cubes.Count() * 48 + 65536 * 34);
    // The second pass begins once all points have been offered, since until then a later point
    // could still take over a cube.
    for (std::uint64_t n = 0; n < points.size(); ++n) {
      const CubeKey& key = points[n].first;
      ASSERT_EQ(cubes.Keeps(key, n), reference.at(KeyTuple{key.X, key.Y, key.Z}).second == n);
    }
  }
  OccupiedCubes lowest(ThinKeep::kLowest);
  // The first point offered has the largest number allowed and the second has number 1, so the tie
  // must be settled by the order of the offers and not by the smaller number.
  lowest.Offer({0, 0, 0}, kMaxKeptVertexNumber, -0.0L);
  lowest.Offer({0, 0, 0}, 1, 0.0L);  // equal to -0: the first stays
  EXPECT_TRUE(lowest.Keeps({0, 0, 0}, kMaxKeptVertexNumber));
  // No point was offered for this cube, so it keeps none.
  EXPECT_FALSE(lowest.Keeps({0, 0, 1}, kMaxKeptVertexNumber));
}

TEST(OccupiedCubesTest, CoarseningMergesBlocksAndKeepsTheEarliest) {
  std::mt19937_64 random(3);
  OccupiedCubes cubes(ThinKeep::kFirst);
  std::vector<CubeKey> firsts;
  for (int i = 0; i < 50000; ++i) {
    const CubeKey key = RandomKey(random);
    // Collects one key for each cube opened; repeated keys would add nothing to the merged set.
    if (cubes.AddFirst(key)) firsts.push_back(key);
  }
  cubes.Coarsen();
  std::map<KeyTuple, int> reference;
  // Shifting right halves and rounds down, for negative indices too: 2 and 3 become 1, -1 stays
  // -1, and -3 becomes -2. Two neighbours on each axis thus share one cube of twice the edge.
  for (const CubeKey& k : firsts) reference.emplace(KeyTuple{k.X >> 1, k.Y >> 1, k.Z >> 1}, 0);
  EXPECT_EQ(cubes.Count(), reference.size());
  for (const auto& [k, ignored] : reference) {
    // The key is already held after the merge, so asking for it adds nothing.
    EXPECT_FALSE(cubes.AddFirst({std::get<0>(k), std::get<1>(k), std::get<2>(k)}));
  }
  // Halved indices reach about 2^46 at most, so a Z of kMaxCubeIndex is new, and the coarsened
  // table must still accept it.
  EXPECT_TRUE(cubes.AddFirst({-1, -1, kMaxCubeIndex}));  // >> 1 of no held key
}

TEST(EveryNthTest, KeepsTheFirstOfEachRun) {
  EveryNth every(3);
  std::string kept;
  // Ten points in runs of three: numbers 0, 3, 6 and 9 are kept, the last although its run is
  // incomplete.
  for (int i = 0; i < 10; ++i) kept += every.Keeps() ? 'k' : '.';
  EXPECT_EQ(kept, "k..k..k..k");
  EveryNth all(1);
  EXPECT_TRUE(all.Keeps() && all.Keeps());
}

// Points on a line x = i × step, y = z = 0, as texts.
std::vector<std::string> Row(int count, const std::string& step_decimals) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(std::to_string(i) + step_decimals);
  return texts;
}

TEST(EvenBudgetTest, ChoosesTheSmallestDoubledEdgeAndKeepsTheFirstOfEachCube) {
  struct Case {
    int points;
    std::uint64_t most;
  };
  // Points 1 unit apart along x from 0: at an edge of 0.001 × 2^j, point i lies in cube
  // floor(1000 i / 2^j).
  auto cube = [](int i, int j) { return (std::int64_t{i} * 1000) >> j; };
  // The first two cases fit the budget, one of them exactly. For 1000 points, 2^10 still leaves
  // 976 cubes, enough for a limit of 999, and 2^11 leaves 488, which serves both 500 and 489. A
  // limit of 1 needs 2^20, the first power above 999000.
  for (const Case c : {Case{100, 200}, Case{100, 100}, Case{1000, 999}, Case{1000, 500},
                       Case{1000, 489}, Case{1000, 7}, Case{1000, 1}}) {
    SCOPED_TRACE(std::to_string(c.points) + " points, at most " + std::to_string(c.most));
    const std::vector<std::string> xs = Row(c.points, "");
    EvenBudget budget(c.most);
    const DecimalView zero = Read("0");
    // Each point is counted before the first call of Keeps, because the edge may still double at
    // the last one. The second pass then repeats the points in the same order, which decides who
    // is first in a cube.
    for (const std::string& x : xs) ASSERT_TRUE(budget.Count({Read(x), zero, zero}));
    std::vector<int> kept;
    for (int i = 0; i < c.points; ++i) {
      if (budget.Keeps({Read(xs[i]), zero, zero})) kept.push_back(i);
    }
    if (static_cast<std::uint64_t>(c.points) <= c.most) {
      EXPECT_EQ(kept.size(), static_cast<std::size_t>(c.points));
      continue;
    }
    // The smallest j with at most `most` cubes, and the first point of each of its cubes.
    std::vector<int> expected;
    int j = 0;
    // Ends at j = 20 at the latest, where all points lie in cube 0 and even a limit of 1 is met.
    for (;; ++j) {
      expected.clear();
      for (int i = 0; i < c.points; ++i) {
        // x rises from point to point, so a cube is entered where the index differs from that of
        // the point before.
        if (i == 0 || cube(i, j) != cube(i - 1, j)) expected.push_back(i);
      }
      if (expected.size() <= c.most) break;
    }
    EXPECT_EQ(budget.EdgeDoublings(), j);
    EXPECT_EQ(kept, expected);
  }
  // A point far out coarsens the grid until it fits: 10^12 / (0.001 × 2^3) < 2^47.
  const DecimalView zero = Read("0");
  EvenBudget far(2);
  const std::string far_xs[] = {"0", "1", "1e12"};
  for (const std::string& x : far_xs) ASSERT_TRUE(far.Count({Read(x), zero, zero}));
  // At 2^9 point 1 has index 1000 >> 9 = 1, apart from point 0, which would make three cubes. At
  // 2^10 its index is 0, leaving two.
  EXPECT_EQ(far.EdgeDoublings(), 10);  // where 0 and 1 share a cube
  std::string kept;
  for (const std::string& x : far_xs) kept += far.Keeps({Read(x), zero, zero}) ? 'k' : '.';
  EXPECT_EQ(kept, "k.k");
  EvenBudget beyond(10);
  // Too far out to be reached by coarsening, so Count reports failure although the budget of ten
  // is hardly used.
  EXPECT_FALSE(beyond.Count({Read("1e30"), zero, zero}));
}

}  // namespace
}  // namespace pelmora::shaping
