// The formats the system reads, each stated once: its --read name and help, the files it is
// found in, how its first bytes show it, how it is opened, and what the window asks and says of
// it. The command line, its completion and manual page, and the window take them from here, so
// that a new format is its folder, its entry in input_formats.cc, its texts and its Reading.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "conversion/files/read_only_file.h"
#include "conversion/input/vertex_source.h"
#include "conversion/messages/local_text.h"

namespace pelmora {

enum class Reading;  // open_input.h

// A reader's vertices as opened from the file's first byte, with the count its header declares
// (0 when it declares none); nullptr when the file is not of the format after all (a PLY file
// whose first line is no "ply"). Throws the format's error (an EFormatError).
struct OpenedVertices {
  std::unique_ptr<VertexSource> vertices;
  std::uint64_t declared = 0;
};

// The box a header says the points lie in, as written there: of X, Y and Z.
struct HeaderExtents {
  double Min[3] = {0, 0, 0};
  double Max[3] = {0, 0, 0};
};

struct InputFormat {
  // The --read kind that reads it; empty for a format that is recognised only to be refused.
  std::string_view name{};
  Reading reading{};
  // Whether its header declares its vertex count; a table's is known only once it is read.
  bool declares_count = true;
  // What --help says of it after "NAME (", in one line: --help fills it into its lines.
  std::string_view help{};
  // Its files' name patterns, in the order the window's open dialog lists them.
  std::span<const std::string_view> patterns{};
  // Whether the open dialog has a filter of its own for it.
  bool dialog_filter = false;
  // The bytes its files begin with, where they have fixed ones (empty for none).
  std::string_view signature{};
  // The window's question before it reads the file's vertices into the box; nullptr for none.
  const texts::LocalText* question = nullptr;
  // The whole message for a file of the format, recognised by its signature, that is not read;
  // nullptr for a format that is read.
  const texts::LocalText* refusal = nullptr;
  // The message for a sound file of the format read as a text table; nullptr for none.
  const texts::LocalText* table_refusal = nullptr;
  // Opens the file, standing at its first byte; null for a format that is only refused.
  OpenedVertices (*open)(ReadOnlyFile& file) = nullptr;
  // For a format whose every fault shows in its header and the file's size: given the vertices
  // `open` made, before any block was read, and the size of a regular file that stays as it is,
  // throws what reading them all would throw, without reading them. Null for a format that is
  // read through to be known.
  void (*check_without_reading)(VertexSource& vertices, std::uint64_t size) = nullptr;
  // The extents the header of the vertices `open` made states; null for a format without.
  HeaderExtents (*extents)(const VertexSource& vertices) = nullptr;
};

// Every format, in the order --help and the open dialog name them.
std::span<const InputFormat> InputFormats();

// The format of a reading that names one (kAnyPly, kTable, kLas, kLaz, kE57), else nullptr.
const InputFormat* FormatOf(Reading reading);

// The format that is refused by name whose signature `first` begins with, else nullptr.
const InputFormat* RefusedFormatOf(std::u16string_view first);

// The open dialog's filter for the format: its patterns, split by blanks ("*.xyz *.csv").
std::u16string OpenDialogFilter(const InputFormat& format);

}  // namespace pelmora
