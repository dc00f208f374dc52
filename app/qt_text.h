// The engine's UTF-16 texts as Qt's strings, for the window's files.
#pragma once

#include <QString>
#include <string_view>

namespace pelmora {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

}  // namespace pelmora
