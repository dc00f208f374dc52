// UTF-16 <-> UTF-8 for messages, paths and names: what the user reads is UTF-16 inside the engine
// and UTF-8 on a terminal, in a file name or in what().
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// Ill-formed input (a lone surrogate, a broken UTF-8 sequence) becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace pelmora
