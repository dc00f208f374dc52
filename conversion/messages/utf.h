// UTF-16 <-> UTF-8 for messages, paths and names: what the user reads is UTF-16 inside the engine
// and UTF-8 on a terminal, in a file name or in what().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// Ill-formed input (a lone surrogate, a broken UTF-8 sequence) becomes U+FFFD: one for each
// lone surrogate, and one for each maximal part of a broken sequence that could have begun a
// character (so "\xE3\x81" is one, "\xC0\xAF" two), as the Unicode standard recommends.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The character that begins at `text[at]`, with `at` moved past it. For an ill-formed sequence,
// kIllFormedUtf8, with `at` moved past its maximal part (at least one byte). `at` must be before
// the end.
inline constexpr char32_t kIllFormedUtf8 = 0xFFFFFFFF;
char32_t NextUtf8Character(std::string_view text, std::size_t& at);

}  // namespace pelmora
