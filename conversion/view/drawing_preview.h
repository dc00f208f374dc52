// The drawing a run would write from a summarised cloud with the user's choices: its reference
// frame, sized by the run's own code, and its size in bytes, without reading the points again.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "conversion/run/conversion_options.h"
#include "conversion/run/conversion_run.h"
#include "conversion/run/reference_frame.h"
#include "conversion/view/cloud_summary.h"

namespace pelmora {

struct DrawingPreview {
  // kWritten when a run would write the drawing; kRefused for a text the run refuses,
  // kTooManyMeshLines for a grid the run refuses. The frame and size are set for kWritten.
  ConversionOutcome Outcome = ConversionOutcome::kRefused;
  ReferenceFrame Frame;
  bool MakesMesh = false;
  bool FlipsY = false;
  bool FlipsZ = false;
  std::uint64_t Records = 0;  // POINTs and frame records
  std::uint64_t Bytes = 0;    // the DXF's size, once BytesKnown
  // Whether Bytes is the whole size; otherwise it holds the bytes before the frame, and the
  // frame's are to be added by FrameAndTrailerBytes (a grid too large to count at once).
  bool BytesKnown = false;
};

// The most frame records PreviewDrawing counts the bytes of by itself: a few milliseconds.
inline constexpr std::uint64_t kFrameRecordsCountedAtOnce = 100'000;

// The frame and size of the drawing `summary`'s text gives with `options`' choices, code page
// and style; the bytes of a frame of more than `most_counted` records are left to the caller.
// Throws the floating-point faults the run throws for the pitch (EZeroDivide, EInvalidOp,
// EOverflow), as "to DXF" would.
DrawingPreview PreviewDrawing(const CloudSummary& summary, const ConversionOptions& options,
                              std::uint64_t most_counted = UINT64_MAX);

// The bytes AddReferenceFrame and AddDxfTrailer write for `frame`, counted as they are made;
// nothing once `stop` (if given) is set, which is looked at every block of the writer.
std::optional<std::uint64_t> FrameAndTrailerBytes(const ReferenceFrame& frame, bool make_mesh,
                                                  int code_page, const DxfStyle& style,
                                                  const std::atomic<bool>* stop = nullptr);

}  // namespace pelmora
