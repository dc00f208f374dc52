// The options of a conversion run, made the same way for the window and the command line: from
// what the user chose (check boxes and pitch box, or options) and the process's own settings.
#pragma once

#include <optional>
#include <string>

#include "conversion/numbers/format_settings.h"

namespace pelmora {

struct ConversionOptions {
  bool FlipY = true;
  bool FlipZ = true;
  bool MakeMesh = true;
  std::u16string PitchText = u"50.0";  // read with Settings, as a person typed it
  TFormatSettings Settings;            // the user's; vertex fields and the DXF always use "."
  int CodePage = 1252;                 // the legacy code page the DXF is written in
  std::string OutputPath;              // the DXF to write (see OutputFileName)
  unsigned Threads = 1;                // workers for the vertex phase; the bytes never change
  // If set, the DXF goes straight into this open descriptor instead (standard output).
  std::optional<int> OutputDescriptor;
};

// What the user chooses for a run; the defaults are the window's initial state.
struct UserChoices {
  bool FlipY = true;
  bool FlipZ = true;
  bool MakeMesh = true;
  std::u16string PitchText = u"50.0";
};

// What the process brings to every run: the user's decimal separator and legacy code page, and
// the cores it may use.
struct ProcessSettings {
  TFormatSettings Format;
  int CodePage = 1252;
  unsigned Cores = 1;
};

// The settings of the user's locale (LC_ALL, LC_NUMERIC, LC_CTYPE, LANG) and the cores this
// process may run on.
ProcessSettings ProcessSettingsFromEnvironment();

// The cores this process may run on (a container or taskset may grant fewer than exist); at
// least 1.
unsigned UsableCores();

// The options for a run of `choices` with `process`'s settings, on all its cores. OutputPath is
// left for the caller.
ConversionOptions MakeConversionOptions(const UserChoices& choices, const ProcessSettings& process);

}  // namespace pelmora
