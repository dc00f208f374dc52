/*
 * Turns the fixed start of the file into a version and a bounds-checked logical place for the XML.
 * Signature and file size are checked on the raw file first; only then are the same bytes read
 * again through the pages, which also verifies the first page's checksum. The first check that
 * fails throws and decides the message, so a returned header has passed them all.
 */
#include "conversion/readers/e57/e57_file_header.h"

#include <algorithm>
#include <cstring>

#include "conversion/readers/e57/e57_error.h"
#include "conversion/readers/e57/e57_texts.h"

namespace pelmora {
namespace {

constexpr char kSignature[8] = {'A', 'S', 'T', 'M', '-', 'E', '5', '7'};
constexpr std::size_t kHeaderSize = 48;

std::uint64_t Load64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  // Goes from the highest byte down, so bytes[0] ends lowest: 00 04 followed by six zeros gives
  // 1024.
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

std::uint32_t Load32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

[[noreturn]] void Refuse(std::u16string_view problem) {
  throw E57Error(texts::E57FileError(problem));
}

}  // namespace

E57FileHeader ReadE57FileHeader(E57File& file, E57Pages& pages) {
  // The signature first, from the bytes as they are: a file of another kind is named as such
  // before its pages are looked at.
  unsigned char start[sizeof kSignature] = {};
  // ReadAt must stay within the file, so a file of 5 bytes is read for 5 only and then refused by
  // its length.
  const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), 8));
  file.ReadAt(0, reinterpret_cast<char*>(start), have);
  if (have < sizeof kSignature || std::memcmp(start, kSignature, sizeof kSignature) != 0) {
    Refuse(texts::kE57NoSignature);
  }
  if (file.Size() % kE57PageSize != 0 || file.Size() == 0) {
    Refuse(texts::E57NotWholePages(file.Size()));
  }
  unsigned char bytes[kHeaderSize];
  pages.Read(0, kHeaderSize, bytes, texts::kE57WhatXml);
  E57FileHeader header;
  header.VersionMajor = Load32(bytes + 8);
  header.VersionMinor = Load32(bytes + 12);
  const std::uint64_t length = Load64(bytes + 16);
  const std::uint64_t xml_offset = Load64(bytes + 24);
  header.XmlLength = Load64(bytes + 32);
  const std::uint64_t page_size = Load64(bytes + 40);
  // Minor versions add to the format without changing what is read here.
  if (header.VersionMajor != 1) {
    Refuse(texts::E57UnknownVersion(header.VersionMajor, header.VersionMinor));
  }
  if (page_size != kE57PageSize) Refuse(texts::E57BadPageSize(page_size));
  if (length != file.Size()) Refuse(texts::E57LengthMismatch(length, file.Size()));
  // The header stores a physical offset; taking the checksums out turns 2048 into 2040. An offset
  // that points into a checksum throws here.
  header.XmlLogicalOffset = E57Pages::Logical(xml_offset);
  // The offset is compared first so that the subtraction after it cannot wrap, and the length is
  // compared with what remains because offset plus length could overflow. XML that would begin
  // inside the header is refused too.
  if (header.XmlLogicalOffset > pages.LogicalSize() ||
      header.XmlLength > pages.LogicalSize() - header.XmlLogicalOffset ||
      header.XmlLogicalOffset < kHeaderSize) {
    Refuse(texts::E57OutsideFile(texts::kE57WhatXml, header.XmlLogicalOffset, header.XmlLength));
  }
  return header;
}

}  // namespace pelmora
