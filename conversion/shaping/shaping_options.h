// The shaping options, read and checked from their texts: a crop box, a height range, a section
// band and flattening, thinning, budgets by count, a local origin, a scale by a power of ten and
// swapped survey axes. A pure function of the texts: the front end that has them (the command
// line, the window) only reports the error it returns.
//
// How a shaped run is to apply them, point by point: crops (--box, --z-range, --section, all on
// the file's coordinate texts, bounds inclusive, exact) -> thinning (--thin, or --every, or
// --max-points, on what the crops kept) -> --origin -> --scale -> --swap-xy -> --flatten -> the
// flips as without shaping. Kept texts stay as they are unless one of origin, scale or swap
// changes them (see decimal_text.h for how a result is written).
//
// Numbers: each is read with "." or, for a value alone (--thin, --scale), with the user's decimal
// separator too, as the pitch is. In an option of several parts separated by commas, the user's
// separator is accepted only when it is no comma.
//
// Combinations with no meaning are refused: --thin-keep without --thin; --flatten without
// --z-range or --section; more than one of --thin, --every and --max-points; --section --flatten
// with --origin or --swap-xy (the flattened plane has its own origin and axes).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "conversion/shaping/cube_index.h"
#include "conversion/shaping/decimal_text.h"
#include "conversion/shaping/occupied_cubes.h"
#include "conversion/shaping/section_band.h"

namespace pelmora::shaping {

// The options as typed; an unset one was not given.
struct ShapingOptionTexts {
  std::optional<std::u16string> Box;      // XMIN,YMIN,ZMIN,XMAX,YMAX,ZMAX, parts may be empty
  std::optional<std::u16string> ZRange;   // Z0,Z1, parts may be empty
  std::optional<std::u16string> Section;  // X1,Y1,X2,Y2,WIDTH
  bool Flatten = false;
  std::optional<std::u16string> Thin;       // CELL
  std::optional<std::u16string> ThinKeep;   // lowest, highest or first
  std::optional<std::u16string> Every;      // N
  std::optional<std::u16string> MaxPoints;  // N
  std::optional<std::u16string> Origin;     // X,Y,Z
  std::optional<std::u16string> Scale;      // a power of ten
  bool SwapXy = false;
};

// A range of one axis; an unset bound is unbounded.
struct DecimalRange {
  std::optional<Decimal> Min;
  std::optional<Decimal> Max;
  bool Bounded() const { return Min || Max; }
};

struct ShapingOptions {
  std::array<DecimalRange, 3> Box;  // x, y, z
  DecimalRange ZRange;
  std::optional<SectionLine> Section;
  std::optional<SectionBand> Band;  // made from Section
  bool Flatten = false;
  std::optional<CellSize> ThinCell;
  ThinKeep Keep = ThinKeep::kFirst;
  std::uint64_t Every = 0;      // 0: not given
  std::uint64_t MaxPoints = 0;  // 0: not given
  std::optional<std::array<Decimal, 3>> Origin;
  std::optional<std::int64_t> ScalePower;  // the scale is 10^ScalePower
  bool SwapXy = false;

  // Whether any option was given: without one, a run is what it always was.
  bool Any() const;
  // Whether a thinning is asked for (--thin, --every or --max-points).
  bool Thins() const { return ThinCell || Every != 0 || MaxPoints != 0; }
  // Whether the points must be read twice (a keeper by height, or a budget of N points).
  bool NeedsTwoReads() const;
};

// The most points --max-points takes: as many cubes as the occupied-cube table holds.
inline constexpr std::uint64_t kMostBudgetPoints = 0xFFFF'FFFE;

struct ShapingUsageError {
  std::u16string Option;   // "--box"
  std::u16string Message;  // "--box: ...", in the current language
};

// Reads `texts` into `options`; false with `error` set for the first problem found, in the order
// of the fields of ShapingOptionTexts, then the combinations.
bool ReadShapingOptions(const ShapingOptionTexts& texts, char16_t user_separator,
                        ShapingOptions& options, ShapingUsageError& error);

}  // namespace pelmora::shaping
