// What a file is, in one look: the window's text, a format's vertices with their count, or a
// refusal with its reason. The window asks it once per load and then reads the file once more at
// most, to take the vertices it offered; a file is opened once by the probe, and read from its
// start again only by the readers that must read it through to know it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/readers/input_formats.h"
#include "conversion/readers/open_input.h"

namespace pelmora {

struct FileProbe {
  enum class Kind {
    kWindowText,  // the text passes the window's check: it is converted as it stands
    kFormat,      // a format's reader reads it whole: `format`, with `vertices` vertices
    kRefused,     // neither; `reason` says why its format's reader refuses it, when one does
  };
  Kind kind = Kind::kRefused;
  const InputFormat* format = nullptr;  // kFormat: the format that reads it
  Reading reading{};                    // kFormat: the reading that reads it (format->reading)
  std::uint64_t vertices = 0;           // kFormat: the header's count, or a table's count as read
  // kFormat: the box its header says the points lie in, where it says one (LAS).
  std::optional<HeaderExtents> extents;
  std::u16string reason;  // kRefused: the reader's message, or empty for no format's file
  // Whether ProbeText::piece was handed the whole text: false when ProbeText::refused ended it
  // early, and the caller that wants the text reads it again.
  bool text_whole = true;
};

// What the caller does with the file's text, which the probe reads first, whole.
struct ProbeText {
  // Each piece of the text as it is decoded (see OpenedInput::StreamText); may be empty.
  std::function<void(std::u16string_view piece)> piece;
  // Called once the text is read: whether the window's check accepts it. It may throw to end
  // the probe (a text too long for the box). Without it, the probe checks the first lines.
  std::function<bool()> accepted;
  // Called after each piece: whether the text so far is refused whatever follows (a first line
  // that fails the check). The probe then reads no more of the text of a file it can read again
  // and goes on to the formats, so that a file a format reads is read through once, not twice.
  std::function<bool()> refused;
  // Called between the formats' looks; it may throw (ECancelled) to end the probe.
  std::function<void()> checkpoint;
  // Called with the bytes read so far and the file's size after every block read.
  std::function<void(std::uint64_t read, std::uint64_t size)> progress;
};

// Probes `path`, whose text without a byte-order mark is in `code_page`. Throws EFOpenError,
// EEncodingError, EFileChanged and what the hooks throw; a reader's error is a refusal's reason,
// never thrown.
FileProbe Probe(const std::string& path, int code_page, const ProbeText& text = {});

}  // namespace pelmora
