// The PLY header reader: every type name, lists, comments anywhere, elements in any order, the
// coordinates in any place, and a clear error for each way a header breaks the format.
#include "conversion/readers/ply/ply_format.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/messages/errors.h"
#include "tests/conversion/in_language.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

// Feeds header texts to ReadPlyHeader and holds the resulting PlyFormat, or the message of the
// EPlyError thrown, against expected values. The tests with small headers go through ReadHeader,
// which puts the text in a scratch file, reads it as a ByteStream and packs the outcome into one
// HeaderReading. Three outcomes are told apart there: no PLY file (is_ply false, no error), a
// broken header (is_ply true, error set) and a header that was read (is_ply true, format and body
// filled). The test of huge headers calls ReadPlyHeader itself. Tests that compare messages first
// set the language to English, since the texts are matched word for word.
struct HeaderReading {
  bool is_ply = false;
  PlyFormat format;
  std::string error;  // UTF-8; empty when the header was read
  std::string body;   // what the stream holds after the header
};

// Turns both ways ReadPlyHeader can decline, an empty optional and an exception, into plain
// fields, so that a test can check them with ordinary expectations. The folder is declared before
// the stream, so the stream is destroyed first and the folder outlives it.
HeaderReading ReadHeader(const std::string& text) {
  testing::ScratchFolder folder;
  testing::WriteFile(folder / "in.ply", text);
  ByteStream stream(folder / "in.ply", 7);  // small blocks: lines cross them
  HeaderReading reading;
  try {
    std::optional<PlyFormat> format = ReadPlyHeader(stream);
    reading.is_ply = format.has_value();
    if (format) reading.format = std::move(*format);
  } catch (const EPlyError& error) {
    // The exception leaves no optional to ask, so the flag is set here: a header error means that
    // the file was taken for a PLY file. The format stays at its defaults and the body empty, so
    // tests look at the error before they use the format.
    reading.is_ply = true;
    reading.error = error.what();
    return reading;
  }
  // Ensure(1) gives the number of bytes at hand, and 0 ends the loop at the end of the file.
  // Consume must follow each append, or the same bytes would come again. The body may arrive in
  // several pieces because the blocks are small.
  while (const std::size_t held = stream.Ensure(1)) {
    reading.body.append(stream.Data(), held);
    stream.Consume(held);
  }
  return reading;
}

// Each type has two names, such as "char" and "int8", and both must give the same PlyScalar while
// TypeName() still gives the spelling of the header.
TEST(PlyHeaderTest, EveryScalarTypeNameHasItsTypeAndSize) {
  const struct {
    const char* name;
    PlyScalar type;
    std::size_t size;
  } rows[] = {
      {"char", PlyScalar::kInt8, 1},      {"int8", PlyScalar::kInt8, 1},
      {"uchar", PlyScalar::kUint8, 1},    {"uint8", PlyScalar::kUint8, 1},
      {"short", PlyScalar::kInt16, 2},    {"int16", PlyScalar::kInt16, 2},
      {"ushort", PlyScalar::kUint16, 2},  {"uint16", PlyScalar::kUint16, 2},
      {"int", PlyScalar::kInt32, 4},      {"int32", PlyScalar::kInt32, 4},
      {"uint", PlyScalar::kUint32, 4},    {"uint32", PlyScalar::kUint32, 4},
      {"float", PlyScalar::kFloat32, 4},  {"float32", PlyScalar::kFloat32, 4},
      {"double", PlyScalar::kFloat64, 8}, {"float64", PlyScalar::kFloat64, 8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A list's count must have an integer type, so the floating-point names can stand only as the
    // item type. Their rows take "uint8" as the count type instead.
    const bool integer = row.type != PlyScalar::kFloat32 && row.type != PlyScalar::kFloat64;
    // The name under test stands twice, as the type of the scalar x (property 0) and in the list l
    // (property 3). For "short" the list line reads "property list short short l", for "double" it
    // reads "property list uint8 double l".
    const HeaderReading reading = ReadHeader(
        std::string("ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty ") +
        row.name + " x\nproperty float y\nproperty float z\nproperty list " +
        (integer ? row.name : "uint8") + " " + row.name + " l\nend_header\n");
    // This must stop the row: after an error the format has no elements, and the indexing below
    // would go out of range.
    ASSERT_EQ(reading.error, "");
    const PlyProperty& x = reading.format.Elements[0].Properties[0];
    const PlyProperty& list = reading.format.Elements[0].Properties[3];
    EXPECT_EQ(x.Type, row.type);
    EXPECT_EQ(x.TypeName(), row.name);
    EXPECT_FALSE(x.IsList);
    EXPECT_EQ(PlyScalarSize(row.type), row.size);
    EXPECT_TRUE(list.IsList);
    EXPECT_EQ(list.CountType, integer ? row.type : PlyScalar::kUint8);
    EXPECT_EQ(list.Type, row.type);
  }
}

// The text mixes these liberties in one header, so a rule that holds only for the plain layout
// shows up here.
TEST(PlyHeaderTest, ReadsTheHeadersScannersAndMeshToolsWrite) {
  // Comments and obj_info anywhere, elements before and after the vertices, the coordinates
  // neither first nor in order, blanks and tabs between words, CR LF breaks, empty lines.
  const HeaderReading reading = ReadHeader(
      "ply\r\ncomment made by a scanner\r\nformat binary_big_endian 1.0\r\nobj_info  a b\r\n"
      "element camera 1\r\nproperty float view_px\r\ncomment between properties\r\n"
      "element vertex 12\r\nproperty uchar red\r\nproperty\tdouble  z\r\nproperty float nx\r\n"
      "\r\nproperty double y\r\nproperty double x\r\nelement face 3\r\n"
      "property list uchar int vertex_indices\r\ncomment last\r\nend_header\r\nBODY");
  ASSERT_EQ(reading.error, "");
  const PlyFormat& format = reading.format;
  EXPECT_EQ(format.Encoding, PlyEncoding::kBinaryBigEndian);
  ASSERT_EQ(format.Elements.size(), 3u);
  EXPECT_EQ(format.Elements[0].Name, "camera");
  EXPECT_EQ(format.Elements[2].Name, "face");
  EXPECT_EQ(format.Elements[2].Count, 3u);
  EXPECT_EQ(format.Vertex, 1u);
  EXPECT_EQ(format.Elements[1].Count, 12u);
  // Coordinates holds, for x, y and z in turn, the index of the property within the vertex
  // element. The properties here are red 0, z 1, nx 2, y 3 and x 4, which gives 4, 3 and 1.
  EXPECT_EQ(format.Coordinates[0], 4u);
  EXPECT_EQ(format.Coordinates[1], 3u);
  EXPECT_EQ(format.Coordinates[2], 1u);
  // The count takes in the "ply" line, the comments, the obj_info line, the empty line and
  // end_header itself. Leaving out the comments, for one, would give 15.
  EXPECT_EQ(format.HeaderLines, 18u);
  EXPECT_EQ(reading.body, "BODY");  // the stream stands at the body's first byte

  const HeaderReading ascii = ReadHeader(
      "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nproperty float y\n"
      "property float z\nend_header");
  ASSERT_EQ(ascii.error, "");
  EXPECT_EQ(ascii.format.Encoding, PlyEncoding::kAscii);
  EXPECT_EQ(ascii.format.HeaderLines, 7u);
  EXPECT_EQ(ReadHeader("ply\nformat binary_little_endian 1.0\nelement vertex 0\n"
                       "property float x\nproperty float y\nproperty float z\nend_header\n")
                .format.Encoding,
            PlyEncoding::kBinaryLittleEndian);
}

// The header keeps of each element only its name, count and the types of its properties, which
// the body is read by; names of other elements' properties never stand for the vertex's.
TEST(PlyHeaderTest, KeepsEveryElementsNameCountAndPropertyTypes) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the message below
  // The camera has scalar properties x, y and z, but the vertex's own x is a list. A search that
  // went beyond the vertex element would find the camera's x and miss the error.
  const HeaderReading reading = ReadHeader(
      "ply\nformat ascii 1.0\nelement camera 2\nproperty double x\nproperty float y\n"
      "property float z\nproperty float32 w\nelement vertex 5\nproperty int8 q\n"
      "property list uint8 int32 x\nproperty ushort y\nproperty float64 z\n"
      "property uchar x2\nelement face 0\nelement edge 7\n"
      "property list ushort uint vertex1\nend_header\n");
  // The message names no line, unlike those for a single bad line: a wrong kind of coordinate is a
  // matter of the header as a whole.
  EXPECT_EQ(reading.error, "PLY header: property \"x\" of element \"vertex\" is a list.");
  // The same header with the list renamed to i and the last scalar renamed from x2 to x, so the
  // vertex now has three scalar coordinates.
  const HeaderReading good = ReadHeader(
      "ply\nformat ascii 1.0\nelement camera 2\nproperty double x\nproperty float y\n"
      "property float z\nproperty float32 w\nelement vertex 5\nproperty int8 q\n"
      "property list uint8 int32 i\nproperty ushort y\nproperty float64 z\n"
      "property uchar x\nelement face 0\nelement edge 7\n"
      "property list ushort uint vertex1\nend_header\n");
  ASSERT_EQ(good.error, "");
  const PlyFormat& format = good.format;
  // The names are compared as the header spells them, so "float" and "float32" stay different here
  // although both mean kFloat32. The face has no properties and must come back with an empty list.
  const struct {
    const char* name;
    std::uint64_t count;
    std::vector<std::string> types;  // "count_type item_type" for a list
  } want[] = {
      {"camera", 2, {"double", "float", "float", "float32"}},
      {"vertex", 5, {"int8", "uint8 int32", "ushort", "float64", "uchar"}},
      {"face", 0, {}},
      {"edge", 7, {"ushort uint"}},
  };
  ASSERT_EQ(format.Elements.size(), std::size(want));
  for (std::size_t e = 0; e < std::size(want); ++e) {
    SCOPED_TRACE(want[e].name);
    const PlyElement element = format.Elements[e];
    EXPECT_EQ(element.Name, want[e].name);
    EXPECT_EQ(element.Count, want[e].count);
    std::vector<std::string> types;
    for (const PlyProperty& property : element.Properties) {
      types.push_back(property.IsList ? std::string(property.CountTypeName()) + " " +
                                            std::string(property.TypeName())
                                      : std::string(property.TypeName()));
    }
    EXPECT_EQ(types, want[e].types);
  }
  EXPECT_EQ(format.Vertex, 1u);
  // The vertex's properties are q 0, i 1, y 2, z 3 and x 4. A list counts as one property however
  // many items it holds, so y has index 2.
  EXPECT_EQ(format.Coordinates[0], 4u);
  EXPECT_EQ(format.Coordinates[1], 2u);
  EXPECT_EQ(format.Coordinates[2], 3u);
  EXPECT_EQ(format.Elements[1].Properties[3].Type, PlyScalar::kFloat64);
  EXPECT_EQ(format.Elements[3].Properties[0].CountType, PlyScalar::kUint16);
}

// The first line must be exactly "ply" in lower case. A longer word, a second word, capitals or a
// byte order mark before it make the file no PLY file, which is reported by an empty result and
// not by an exception.
TEST(PlyHeaderTest, AFileThatDoesNotBeginWithPlyIsNoPlyFile) {
  for (const char* text : {"", "\n", "PLY\nformat ascii 1.0\n", "ply 1\n", "plyx\n",
                           "solid cube\nfacet normal 0 0 1\n", "\xEF\xBB\xBFply\n"}) {
    SCOPED_TRACE(text);
    const HeaderReading reading = ReadHeader(text);
    EXPECT_FALSE(reading.is_ply);
    EXPECT_EQ(reading.error, "");
  }
}

TEST(PlyHeaderTest, EachBrokenHeaderGetsItsOwnMessage) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the messages below
  const std::string xyz = "property float x\nproperty float y\nproperty float z\n";
  const std::string start = "ply\nformat ascii 1.0\nelement vertex 2\n";
  // Each text has one flaw, placed so that no earlier check catches it first. A count too large
  // for 64 bits, such as 99999999999999999999, gets the same message as a word. A header that is
  // merely incomplete is reported without a line number, and an overlong word is quoted shortened,
  // with three dots.
  const struct {
    std::string text;
    const char* error;
  } rows[] = {
      {"ply" + std::string(kMaxPlyHeaderLine, ' ') + "\nformat ascii 1.0\n",
       "PLY header, line 1: the line is too long for a header."},
      {start + "property long x\n", "PLY header, line 4: \"long\" is not a property type."},
      {start + "property list float int i\n",
       "PLY header, line 4: a list's count type \"float\" is not an integer type."},
      {start + "property list uchar int128 i\n",
       "PLY header, line 4: \"int128\" is not a property type."},
      {"ply\nformat ascii 2.0\n",
       "PLY header, line 2: the format \"ascii 2.0\" is not \"ascii 1.0\", "
       "\"binary_little_endian 1.0\" or \"binary_big_endian 1.0\"."},
      {"ply\nformat binary 1.0\n",
       "PLY header, line 2: the format \"binary 1.0\" is not \"ascii 1.0\", "
       "\"binary_little_endian 1.0\" or \"binary_big_endian 1.0\"."},
      {"ply\nformat ascii\n", "PLY header, line 2: such a line reads \"format ascii 1.0\"."},
      {"ply\nformat ascii 1.0\nformat ascii 1.0\n", "PLY header, line 3: a second format line."},
      {"ply\nelement vertex 2\n", "PLY header, line 2: an element comes before the format line."},
      {"ply\nformat ascii 1.0\nelement vertex many\n",
       "PLY header, line 3: the element count \"many\" is not a whole number."},
      {"ply\nformat ascii 1.0\nelement vertex -1\n",
       "PLY header, line 3: the element count \"-1\" is not a whole number."},
      {"ply\nformat ascii 1.0\nelement vertex 99999999999999999999\n",
       "PLY header, line 3: the element count \"99999999999999999999\" is not a whole number."},
      {"ply\nformat ascii 1.0\nelement vertex\n",
       "PLY header, line 3: such a line reads \"element NAME COUNT\"."},
      {start + xyz + "element vertex 1\n", "PLY header, line 7: a second element \"vertex\"."},
      {"ply\nformat ascii 1.0\nproperty float x\n",
       "PLY header, line 3: a property comes before any element."},
      {start + "property float\n", "PLY header, line 4: such a line reads \"property TYPE NAME\"."},
      {start + "property list uchar x\n",
       "PLY header, line 4: such a line reads \"property list COUNT_TYPE ITEM_TYPE NAME\"."},
      {start + xyz + "property double x\n",
       "PLY header, line 7: a second property \"x\" in one element."},
      {start + xyz + "end_header now\n", "PLY header, line 7: such a line reads \"end_header\"."},
      {"ply\nend_header\n", "PLY header, line 2: such a line reads \"format ascii 1.0\"."},
      {start + "propert float x\n", "PLY header, line 4: \"propert\" is not a header keyword."},
      {start + xyz, "PLY header: the file ends before \"end_header\"."},
      {start + xyz + "end_heade\n", "PLY header, line 7: \"end_heade\" is not a header keyword."},
      {"ply\nformat ascii 1.0\nelement face 1\nproperty list uchar int i\nend_header\n",
       "PLY header: there is no element \"vertex\"."},
      {start + "property float y\nproperty float z\nend_header\n",
       "PLY header: element \"vertex\" has no property \"x\"."},
      {start + "property float x\nproperty float y\nproperty float Z\nend_header\n",
       "PLY header: element \"vertex\" has no property \"z\"."},
      {start + "property list uchar float x\nproperty float y\nproperty float z\nend_header\n",
       "PLY header: property \"x\" of element \"vertex\" is a list."},
      {"ply\n" + std::string(70000, 'c') + "\n",
       "PLY header, line 2: the line is too long for a header."},
      {start + "comment " + std::string(60, 'w') + "\nbogus " + std::string(60, 'v') + "\n",
       "PLY header, line 5: \"bogus\" is not a header keyword."},
      {start + std::string(60, 'v') + "\n",
       "PLY header, line 4: \"vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv...\" is not a header "
       "keyword."},
  };
  for (const auto& row : rows) {
    // One row is about 70000 characters long, so the trace shows only the start of the text.
    SCOPED_TRACE(row.text.substr(0, 200));
    const HeaderReading reading = ReadHeader(row.text);
    EXPECT_TRUE(reading.is_ply);
    EXPECT_EQ(reading.error, row.error);
  }
}

// Each new element or property name is checked against all earlier ones of its kind, in
// constant time: hundreds of thousands of them are read (a reading that compared each name with
// every earlier one would run into the test's timeout; bench/ply_header_bench.cc measures the
// speed), and a repeated name is still found however far apart the two stand. A property's name
// may come again in another element.
TEST(PlyHeaderTest, HugeHeadersAreReadAtOnceAndRepeatedNamesStillFound) {
  const testing::InLanguage english(texts::Language::kEnglish);  // the messages below
  constexpr int kMany = 200000;
  std::string properties;  // of one element: p0 ... p199999
  std::string elements;    // e0 ... e199999, each with a property p0
  for (int i = 0; i < kMany; ++i) {
    properties += "property uchar p" + std::to_string(i) + "\n";
    // The property name p0 comes back in each element on purpose: names need to be unique only
    // within their own element, so this text must be read without an error.
    elements += "element e" + std::to_string(i) + " 0\nproperty uchar p0\n";
  }
  const std::string start = "ply\nformat binary_little_endian 1.0\n";
  const std::string vertex =
      "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n";
  const struct {
    const char* what;
    std::string text;
    std::size_t elements;
    std::size_t vertex_properties;
    std::string error;
  } rows[] = {
      {"many properties", start + vertex + properties + "end_header\n", 1, kMany + 3, ""},
      {"many elements", start + elements + vertex + "end_header\n", kMany + 1, 3, ""},
      {"a property repeated last", start + vertex + properties + "property int p0\n", 0, 0,
       "PLY header, line 200007: a second property \"p0\" in one element."},
      {"an element repeated last", start + elements + "element e0 1\n", 0, 0,
       "PLY header, line 400003: a second element \"e0\"."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::ScratchFolder folder;
    testing::WriteFile(folder / "in.ply", row.text);
    // The stream takes its default block size here. The 7-byte blocks of ReadHeader would add a
    // great deal of reading to texts of several megabytes.
    ByteStream stream(folder / "in.ply");
    std::string error;
    std::optional<PlyFormat> format;
    try {
      format = ReadPlyHeader(stream);
    } catch (const EPlyError& failure) {
      error = failure.what();
    }
    EXPECT_EQ(error, row.error);
    // A row that expects an error has no format to look at, and the zeros in its count columns are
    // never compared.
    if (!row.error.empty()) continue;
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->Elements.size(), row.elements);
    // Vertex is the index of the vertex element, which stands last in "many elements", at 200000,
    // and first in "many properties".
    EXPECT_EQ(format->Elements[format->Vertex].Properties.size(), row.vertex_properties);
  }
}

}  // namespace
}  // namespace pelmora
