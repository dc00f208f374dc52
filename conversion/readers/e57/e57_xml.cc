/*
 * Feeds the XML section to expat piece by piece and passes its elements and texts on to an
 * E57XmlHandler. The expat callbacks share one Parse through the user data pointer. A refusal or
 * an exception from the handler is stored there and stops the parser, and ParseE57Xml rethrows it
 * once expat has returned.
 */
#include "conversion/readers/e57/e57_xml.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "conversion/messages/utf.h"
#include "conversion/readers/e57/e57_error.h"
#include "conversion/readers/e57/e57_texts.h"

namespace pelmora {
namespace {

// Expat keeps a name or an attribute value whole until it ends: past this much of the section
// without an event, the token is longer than any real file's.
constexpr std::uint64_t kMaxTokenBytes = std::uint64_t{8} << 20;
// Between a namespace URI and the local name in the names expat hands over.
constexpr char kSeparator = '\x01';

struct Parse {
  XML_Parser parser = nullptr;
  E57XmlHandler* handler = nullptr;
  int depth = 0;
  std::exception_ptr error;  // what a handler threw; expat's C frames are never unwound
  std::uint64_t last_event = 0;

  // Keeps the first error only. XML_FALSE makes the stop final, but expat may still deliver an
  // event or so after it, such as the end of an empty element, which is why the callbacks that
  // reach the handler return early once error is set.
  void Fail(std::exception_ptr thrown) {
    if (!error) error = thrown;
    XML_StopParser(parser, XML_FALSE);
  }
  // The index is where the current event begins, counted from the start of the section;
  // ParseE57Xml measures its token limit from it.
  void Mark() { last_event = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser)); }
};

void Refuse(Parse& parse, std::u16string_view problem) {
  parse.Fail(std::make_exception_ptr(E57Error(texts::E57FileError(problem))));
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Parse& parse = *static_cast<Parse*>(data);
  if (parse.error) return;
  parse.Mark();
  if (++parse.depth > kMaxXmlDepth) return Refuse(parse, texts::kE57XmlTooDeep);
  // A name in a namespace arrives as URI, separator, local name; one without has no separator and
  // gets an empty uri. Attribute names are passed on unsplit, so a prefixed one still holds the
  // separator.
  const std::string_view full(name);
  const std::size_t split = full.find(kSeparator);
  const std::string_view uri = split == std::string_view::npos ? std::string_view() : full.substr(0, split);
  const std::string_view local = split == std::string_view::npos ? full : full.substr(split + 1);
  try {
    parse.handler->Start(uri, local, const_cast<const char**>(attributes));
  } catch (...) {
    parse.Fail(std::current_exception());
  }
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
  Parse& parse = *static_cast<Parse*>(data);
  if (parse.error) return;
  parse.Mark();
  --parse.depth;
  try {
    parse.handler->End();
  } catch (...) {
    parse.Fail(std::current_exception());
  }
}

// Expat may cut one run of text into several calls, at the end of a piece for example, so a
// handler has to join them.
void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  Parse& parse = *static_cast<Parse*>(data);
  if (parse.error) return;
  parse.Mark();
  try {
    parse.handler->Text(std::string_view(text, static_cast<std::size_t>(length)));
  } catch (...) {
    parse.Fail(std::current_exception());
  }
}

// Called before the declaration's internal subset is read, so none of the entities it would define
// comes into use.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Refuse(*static_cast<Parse*>(data), texts::kE57XmlHasDoctype);
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

}  // namespace

void ParseE57Xml(E57Pages& pages, std::uint64_t offset, std::uint64_t length,
                 E57XmlHandler& handler, std::size_t piece) {
  // The encoding given here overrides the one in the XML declaration.
  const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(
      XML_ParserCreateNS("UTF-8", kSeparator));
  if (!parser) throw std::bad_alloc();
  Parse parse;
  parse.parser = parser.get();
  parse.handler = &handler;
  XML_SetUserData(parser.get(), &parse);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

  std::vector<unsigned char> buffer(std::max<std::size_t>(piece, 1));
  std::uint64_t fed = 0;
  // The body runs even for a length of 0, so that expat gets its final call and can report a
  // document without a root element.
  do {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - fed));
    pages.Read(offset + fed, size, buffer.data(), texts::kE57WhatXml);
    fed += size;
    const bool last = fed == length;
    const XML_Status status = XML_Parse(parser.get(), reinterpret_cast<const char*>(buffer.data()),
                                        static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
    // Comes before the status check: a stopped parser also returns an error status, and its reason
    // would only say that parsing was aborted.
    if (parse.error) std::rethrow_exception(parse.error);
    if (status != XML_STATUS_OK) {
      const std::uint64_t line = XML_GetCurrentLineNumber(parser.get());
      throw E57Error(texts::E57FileError(
          texts::E57XmlError(line, FromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get()))))));
    }
    // With pieces of 65536 bytes and no event since byte 0, 8388608 bytes fed still pass and the
    // next piece is refused. Comments have no callback here, so they count towards the limit too.
    if (fed - parse.last_event > kMaxTokenBytes) {
      throw E57Error(texts::E57FileError(texts::kE57XmlTokenTooLong));
    }
  } while (fed < length);
}

}  // namespace pelmora
