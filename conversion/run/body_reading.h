// What the vertex phase gathers as it reads the body: the extents the frame needs, and the
// counts the notes need (lines read, POINTs made, coordinates that were not numbers). Blocks
// read apart are merged in their order, which gives exactly what one reading of them all gives.
#pragma once

#include <cstdint>

#include "conversion/run/point_extents.h"

namespace pelmora {

struct BodyTally {
  std::uint64_t Lines = 0;   // lines of the text read, or a reader's vertices
  std::uint64_t Points = 0;  // POINTs made
  // Coordinates that were not numbers and so were read as 0, and the line (counted from 1 among
  // Lines) of the first; 0 when there was none.
  std::uint64_t NotNumbers = 0;
  std::uint64_t FirstNotNumberLine = 0;
  // A reader's vertices whose line "X Y Z" is longer than a line of the window's text may be,
  // read as far as such a line is, and the first of them (counted from 1); 0 when none.
  std::uint64_t CutLines = 0;
  std::uint64_t FirstCutLine = 0;
  // Vertices the shaping left out (see point_filter.h): neither drawn nor in the extents.
  std::uint64_t Dropped = 0;

  // Adds the tally of the lines that follow these.
  void Merge(const BodyTally& later) {
    if (FirstNotNumberLine == 0 && later.FirstNotNumberLine != 0) {
      FirstNotNumberLine = Lines + later.FirstNotNumberLine;
    }
    if (FirstCutLine == 0 && later.FirstCutLine != 0) FirstCutLine = Lines + later.FirstCutLine;
    Lines += later.Lines;
    Points += later.Points;
    NotNumbers += later.NotNumbers;
    CutLines += later.CutLines;
    Dropped += later.Dropped;
  }
};

struct BodyReading {
  PointExtents Extents;
  BodyTally Tally;

  void Merge(const BodyReading& later) {
    Extents.Merge(later.Extents);
    Tally.Merge(later.Tally);
  }
};

}  // namespace pelmora
