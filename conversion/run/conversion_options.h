// The options of a conversion run, made the same way for the window and the command line: what
// the user chose (check boxes and pitch box, or options), what the process brings, and where the
// drawing goes. Each is held once and contained where more is needed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "conversion/dxf/dxf_style.h"
#include "conversion/numbers/format_settings.h"
#include "conversion/run/point_filter.h"
#include "conversion/run/point_seam.h"
#include "conversion/run/run_progress.h"

namespace pelmora {

// What the user chooses for a run; the defaults are the window's initial state.
struct UserChoices {
  bool FlipY = true;
  bool FlipZ = true;
  bool MakeMesh = true;
  std::u16string PitchText = u"50.0";  // as a person typed it
  // The decimal separator PitchText was typed with; unset, the user's (ProcessSettings::Format),
  // as the window's pitch box has it.
  std::optional<char16_t> PitchSeparator;
};

// What the process brings to every run: the user's decimal separator and legacy code page, and
// the cores a run may use.
struct ProcessSettings {
  TFormatSettings Format;  // the user's; vertex fields and the DXF always use "."
  int CodePage = 1252;     // the legacy code page the DXF is written in
  unsigned Cores = 1;      // workers for the vertex phase; the bytes never change
};

struct ConversionOptions {
  UserChoices Choices;
  ProcessSettings Process;
  DxfStyle Style;  // how the drawing's entities look, for every writer of the run
  std::string OutputPath;  // the DXF to write (see OutputFileName)
  // If set, the DXF goes straight into this open descriptor instead (standard output).
  std::optional<int> OutputDescriptor;
  // If set, told how far the run has come; it may stop the run (see RunObserver).
  RunObserver Observer;
  // If set, handed every POINT as it is written, in file order (see PointObserver).
  PointObserver Points;
  // If set, the shaping of this input (crops, thinning, texts; see point_filter.h): which
  // vertices become POINTs and with which texts. One per input: it carries the thinning's state.
  std::shared_ptr<RunShaping> Shaping;
  // Whether the drawing is only measured, never written: the run makes every byte and counts
  // them (RunReport::MeasuredBytes), and no file is touched.
  bool MeasureOnly = false;
  // Whether the first write that fails ends the run at once (kNotWritten), for an input that may
  // be endless or very long. Otherwise the run reads on to the end without writing, so that a
  // later floating-point fault wins, as it does where the whole drawing is written at the end.
  bool EndAtFailedWrite = false;
};

// The settings with which a run reads the pitch: its own separator, else the user's.
inline TFormatSettings PitchFormat(const ConversionOptions& options) {
  return {options.Choices.PitchSeparator.value_or(options.Process.Format.DecimalSeparator)};
}

// The settings of the user's locale (LC_ALL, LC_NUMERIC, LC_CTYPE, LANG; on Windows, the
// regional settings and the ANSI code page) and the cores this process may run on.
ProcessSettings ProcessSettingsFromEnvironment();

// The cores this process may run on (a container or taskset may grant fewer than exist); at
// least 1.
unsigned UsableCores();

}  // namespace pelmora
