/*
 * Walks the text one UTF-8 character at a time and appends each to the result, either unchanged or
 * as a visible escape.
 */
#include "cli/quoted_text.h"

#include <cstdint>
#include <cstdio>

#include "conversion/messages/utf.h"

namespace pelmora::cli {
namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

std::string QuoteControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // Moves i past the character or the ill-formed bytes, so start to i is what this round must
    // output.
    const char32_t c = NextUtf8Character(text, i);
    if (c == kIllFormedUtf8) {
      // Not well-formed: each byte of the bad sequence on its own.
      for (std::size_t j = start; j < i; ++j) AppendEscape(out, "\\x%02X", bytes[j]);
    } else if (c == '\\' && kEscapeBackslash) {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      AppendEscape(out, "\\x%02X", static_cast<unsigned>(c));
    } else if (c >= 0x80 && c <= 0x9F) {
      AppendEscape(out, "\\u%04X", static_cast<unsigned>(c));
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace pelmora::cli
