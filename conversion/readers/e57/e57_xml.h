// The XML section of an E57 file read by expat, a piece at a time, so that however long it is
// only a piece and what the handler keeps are held. Names arrive with their namespace URI; text
// in pieces. Refused with E57Error: XML that is not well-formed, a document type declaration
// (an E57 file has none, and none may expand entities), nesting deeper than kMaxXmlDepth and a
// name or attribute value longer than any real file's.
#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/readers/e57/e57_pages.h"

namespace pelmora {

inline constexpr int kMaxXmlDepth = 64;

class E57XmlHandler {
 public:
  virtual ~E57XmlHandler() = default;
  // `attributes` are name, value, name, value, ..., then a null pointer. They may throw
  // E57Error, which ends the parse and leaves it.
  virtual void Start(std::string_view uri, std::string_view name, const char** attributes) = 0;
  virtual void End() = 0;
  virtual void Text(std::string_view text) = 0;
};

// Parses the `length` logical bytes at `offset`, `piece` bytes at a time.
void ParseE57Xml(E57Pages& pages, std::uint64_t offset, std::uint64_t length,
                 E57XmlHandler& handler, std::size_t piece = 64 * 1024);

}  // namespace pelmora
