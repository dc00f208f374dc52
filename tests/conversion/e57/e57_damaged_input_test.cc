// E57 files that break the format, each refused with its reason and in bounded time and memory:
// their headers, pages, XML, sections and packets changed one at a time (with fresh checksums,
// so that each change itself is what is refused), and a good file cut short at every page and
// at offsets between.
#include <gtest/gtest.h>

#include <functional>

#include "tests/conversion/e57/e57_test_support.h"
#include "tests/conversion/in_language.h"

namespace pelmora {
namespace {

using testing::E57Logical;
using testing::E57Parts;
using testing::E57Physical;
using testing::E57TestFile;
using testing::ReadE57;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// One point (1, 2, 3) of doubles and three single normals in an extension; its section at
// logical 48, its one data packet at logical 80: 56 bytes, 6 buffers of 8, 8, 8, 4, 4, 4.
constexpr const char* kTinyFile = "tiny_pc_with_extension.e57";

// Sends the bytes through a real file in a scratch folder, which lives until the error has been
// returned. An empty result means that the file was read without complaint.
std::string ErrorOf(const std::string& bytes) {
  const ScratchFolder folder;
  WriteFile(folder / "f.e57", bytes);
  return ReadE57(folder / "f.e57").error;
}

// The tiny file with its logical bytes changed by `change`, every page's checksum made anew.
std::string ChangedLogical(const std::function<void(std::string&)>& change) {
  // Works on the logical bytes, which leave out the 4 checksum bytes that end each 1024-byte page.
  // An offset used by `change` is therefore a logical one, and equals the physical offset only
  // within the first 1020 bytes.
  std::string logical = E57Logical(ReadFile(E57TestFile(kTinyFile)));
  change(logical);
  return E57Physical(logical);
}

TEST(E57DamagedInputTest, BrokenXmlIsRefusedWithItsReason) {
  // The reasons are compared word for word, so the language is fixed for as long as the test runs.
  const testing::InLanguage english(texts::Language::kEnglish);
  const std::string deep = [] {
    // Every element is closed again, so that the depth is refused and not a mismatched tag.
    std::string nested;
    for (int i = 0; i < 70; ++i) nested += "<nor:a type=\"Structure\">";
    for (int i = 0; i < 70; ++i) nested += "</nor:a>";
    return nested;
  }();
  // Leaves its codecs element open on purpose: it replaces only the opening tag, and the closing
  // tag already in the file ends it.
  const std::string codec =
      "<codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"><vectorChild type=\"Structure\">"
      "<inputs type=\"Vector\"><vectorChild type=\"String\"><![CDATA[cartesianX]]></vectorChild>"
      "</inputs><zipCodec type=\"Structure\"/></vectorChild>";
  // Offsets in the XML are physical. Offset 1021 lies in the last 4 bytes of page 0, hence in its
  // checksum. Offset 9999988 is byte 628 of page 9765, which gives the logical offset 9765 * 1020
  // + 628 = 9960928 in the expected text.
  const struct {
    const char* what;
    std::function<void(E57Parts&)> change;
    const char* error;
  } rows[] = {
      {"another root", [](E57Parts& p) { p.Replace("<e57Root", "<root").Replace("</e57Root>", "</root>"); },
       "E57 file: the XML is not an E57 document."},
      {"the root in no namespace",
       [](E57Parts& p) { p.Replace("xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\"", ""); },
       "E57 file: the XML is not an E57 document."},
      {"not well-formed", [](E57Parts& p) { p.Replace("</points>", "</point>"); },
       "E57 file: XML line 24: mismatched tag."},
      {"a document type", [](E57Parts& p) {
         // The entity is declared but never used, so the declaration alone must be enough for a
         // refusal.
         p.Replace("?>", "?><!DOCTYPE e57Root [<!ENTITY a \"aaaaaaaaaa\">]>");
       }, "E57 file: the XML has a document type declaration, which no E57 file has."},
      {"too deep", [&](E57Parts& p) { p.Replace("</e57Root>", deep + "</e57Root>"); },
       "E57 file: the XML's elements nest deeper than any E57 file's."},
      {"an attribute longer than any file's", [](E57Parts& p) {
         // The value is 9 << 20 = 9,437,184 characters long.
         p.Replace("<data3D ", "<data3D nor:a=\"" + std::string(9 << 20, 'a') + "\" ");
       }, "E57 file: an XML name or attribute value is longer than any E57 file's."},
      {"data3D of another type", [](E57Parts& p) { p.Replace("data3D type=\"Vector\"", "data3D type=\"Structure\""); },
       "E57 file: the type \"Structure\" of data3D is not right."},
      {"no recordCount", [](E57Parts& p) { p.Replace("recordCount=\"1\"", ""); },
       "E57 file: the recordCount attribute of points is missing or not right."},
      {"a recordCount that is no number", [](E57Parts& p) { p.Replace("recordCount=\"1\"", "recordCount=\"1x\""); },
       "E57 file: the recordCount attribute of points is missing or not right."},
      {"a prototype without coordinates", [](E57Parts& p) {
         // Renaming the field keeps six fields for the six bytestreams, so only the missing y can
         // be the cause.
         p.Replace("<cartesianY", "<cartesianQ");
       }, "E57 file: the points of scan 1: neither x, y and z nor range, azimuth and elevation are all there."},
      {"a coordinate of text", [](E57Parts& p) { p.Replace("<cartesianY type=\"Float\"", "<cartesianY type=\"String\""); },
       "E57 file: the type \"String\" of cartesianY is not right."},
      {"a Blob in the prototype", [](E57Parts& p) { p.Replace("<cartesianY type=\"Float\"", "<cartesianY type=\"Blob\""); },
       "E57 file: the type \"Blob\" of cartesianY is not right."},
      {"limits the wrong way round", [](E57Parts& p) {
         p.Replace("<cartesianY type=\"Float\"", "<cartesianY type=\"Integer\" minimum=\"5\" maximum=\"4\"");
       }, "E57 file: the maximum attribute of cartesianY is missing or not right."},
      {"a scale of 0", [](E57Parts& p) {
         // A scale of 0 would turn every stored integer into the same coordinate.
         p.Replace("<cartesianY type=\"Float\"", "<cartesianY type=\"ScaledInteger\" scale=\"0\"");
       }, "E57 file: the scale attribute of cartesianY is missing or not right."},
      {"a pose that is no number", [](E57Parts& p) {
         // The decimal comma must not be read as 1 with the rest ignored.
         p.Replace("<points", "<pose type=\"Structure\"><translation type=\"Structure\"><x type=\"Float\">1,5</x></translation></pose><points");
       }, "E57 file: the value \"1,5\" of x is not right."},
      {"a codec that is not bitPack",
       [&](E57Parts& p) { p.Replace("<codecs type=\"Vector\" allowHeterogeneousChildren=\"1\">", codec); },
       "E57 file: a codec other than bitPack is used."},
      {"more records than the section holds", [](E57Parts& p) { p.Replace("recordCount=\"1\"", "recordCount=\"2\""); },
       "E57 file: the points of scan 1: the section ends after 1 of 2 records."},
      {"more records than bits in the section", [](E57Parts& p) {
         // The count is refused with 0 records read, unlike the row above, where the one record
         // present is read first.
         p.Replace("recordCount=\"1\"", "recordCount=\"1000000000000000000\"");
       }, "E57 file: the points of scan 1: the section ends after 0 of 1000000000000000000 records."},
      {"a field fewer than the packets", [](E57Parts& p) {
         // Five fields remain in the prototype while the packet still holds six bytestreams.
         p.Replace("<nor:normalZ type=\"Float\" precision=\"single\" minimum=\"-1\" maximum=\"1\"/>", "");
       }, "E57 file: the points of scan 1: a data packet holds 6 bytestreams for the 5 point fields."},
      {"a section offset inside a checksum", [](E57Parts& p) { p.Replace("fileOffset=\"48\"", "fileOffset=\"1021\""); },
       "E57 file: the physical offset 1021 points into a page checksum."},
      {"a section beyond the file", [](E57Parts& p) { p.Replace("fileOffset=\"48\"", "fileOffset=\"9999988\""); },
       "E57 file: the points' section lies outside the file (32 bytes at logical offset 9960928)."},
      {"a section offset at a packet", [](E57Parts& p) { p.Replace("fileOffset=\"48\"", "fileOffset=\"136\""); },
       "E57 file: the points of scan 1: the section at physical offset 136 is no compressed vector section."},
  };
  const E57Parts good(ReadFile(E57TestFile(kTinyFile)));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row changes a fresh copy, so no change carries over into the next.
    E57Parts parts = good;
    row.change(parts);
    EXPECT_EQ(ErrorOf(parts.File()), row.error);
  }
}

TEST(E57DamagedInputTest, BrokenHeadersSectionsAndPacketsAreRefusedWithTheirReasons) {
  const testing::InLanguage english(texts::Language::kEnglish);
  // The returned function captures the offset and value by copy, since it runs after this call has
  // ended.
  auto byte = [](std::size_t at, unsigned value) {
    return [=](std::string& logical) { logical[at] = static_cast<char>(value); };
  };
  // The numbers are little-endian, so changing one byte changes a known part of a value. Byte 41
  // is the second of the page size: 4 * 256 = 1024 becomes 8 * 256 = 2048. Byte 17 likewise turns
  // the file length 2048 into 3072. Byte 48 + 13 is the sixth of the section length and adds 2^40
  // to 120, giving 1099511627896. Byte 86 starts the first buffer's length, and 30 in place of 8
  // makes the buffers overrun the 56-byte packet.
  const struct {
    const char* what;
    std::function<void(std::string&)> change;
    const char* error;
  } rows[] = {
      {"another signature", byte(7, '8'), "E57 file: the file does not begin with \"ASTM-E57\"."},
      {"version 2", byte(8, 2), "E57 file: version 2.0 is not E57 1."},
      {"another page size", byte(41, 8), "E57 file: the page size 2048 is not 1024."},
      {"another file length", byte(17, 12), "E57 file: the header's file length 3072 is not the file's size of 2048 bytes."},
      {"the XML past the end", byte(33, 9), "E57 file: the XML section lies outside the file (2440 bytes at logical offset 168)."},
      {"the XML offset in a checksum", [](std::string& logical) { logical[24] = '\xFE'; logical[25] = 3; },
       "E57 file: the physical offset 1022 points into a page checksum."},
      {"a section of another kind", byte(48, 0), "E57 file: the points of scan 1: the section at physical offset 48 is no compressed vector section."},
      {"a section longer than the file", byte(48 + 13, 1),
       "E57 file: the points of scan 1: the section length 1099511627896 is not right."},
      {"data before the section's header ends", byte(48 + 16, 60),
       "E57 file: the points of scan 1: the points' data lies outside the file (0 bytes at logical offset 60)."},
      {"a packet of an unknown type", byte(80, 7), "E57 file: the points of scan 1: the packet type 7 is not one of 0, 1 and 2."},
      {"a packet past its section", byte(83, 1), "E57 file: the points of scan 1: a packet runs past its section."},
      {"buffers past their packet", byte(86, 30), "E57 file: the points of scan 1: the bytestream lengths run past their packet."},
      {"a packet shorter than its lengths", byte(82, 3), "E57 file: the points of scan 1: the bytestream lengths run past their packet."},
      {"a packet without the prototype's streams", byte(84, 0),
       "E57 file: the points of scan 1: a data packet holds 0 bytestreams for the 6 point fields."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ErrorOf(ChangedLogical(row.change)), row.error);
  }
  // A page changed after its checksum was made.
  std::string file = ReadFile(E57TestFile(kTinyFile));
  // Changes the physical bytes directly, because ChangedLogical would make a matching checksum.
  // Byte 1030 lies in the second page, which the message calls page 1 as pages count from 0.
  file[1030] ^= 1;
  EXPECT_EQ(ErrorOf(file), "E57 file: the checksum of page 1 is wrong.");
}

TEST(E57DamagedInputTest, FilesCutShortAnywhereGiveAReason) {
  for (const char* name : {"multiscan_poses_smallpackets.e57", "tiny_pc_and_images.e57"}) {
    SCOPED_TRACE(name);
    const std::string file = ReadFile(E57TestFile(name));
    // Starts with an empty file and never reaches the whole one. Steps of 97 bytes cover the first
    // two pages closely; after that a step of 1021 moves the cut 3 bytes back within the page each
    // time, so cuts fall at varying places.
    for (std::size_t size = 0; size < file.size(); size += size < 2048 ? 97 : 1021) {
      SCOPED_TRACE(size);
      // As cut, and with the header's length and the last page's checksum made to fit the cut
      // at the page before, so that what is missing is found further in.
      const std::string cut = file.substr(0, size);
      // The reason depends on where the cut falls, so only its presence is checked.
      EXPECT_NE(ErrorOf(cut), "");
      // Rounds down to whole pages: a cut at 2500 keeps 2048 bytes, which are 2040 logical ones.
      std::string logical = E57Logical(file.substr(0, size / 1024 * 1024));
      // A cut within the first page leaves no logical bytes, and the length field below needs a
      // complete 48-byte header.
      if (logical.size() >= 48) {
        // Writes the physical length of the pages kept, for example 2040 / 1020 * 1024 = 2048, so
        // that the header's length check passes.
        testing::Store64(logical, 16, logical.size() / 1020 * 1024);
        EXPECT_NE(ErrorOf(E57Physical(logical)), "");
      }
    }
  }
}

}  // namespace
}  // namespace pelmora
