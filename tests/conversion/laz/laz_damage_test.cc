// LAZ files the decoder must refuse, each with its reason: the five damaged LASzip records of
// the test set, files changed field by field, files cut short at many places and files with
// random bytes changed. A refusal is an ELazError; nothing else may come out, and no cut or
// change may crash or run on.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_texts.h"
#include "tests/conversion/laz/laz_test_files.h"

namespace pelmora {
namespace {

using testing::DecodeLaz;
using testing::GetAt;
using testing::LazTestFile;
using testing::PutAt;

// The message of the error decoding `bytes` raises, or "" when it decodes.
std::string Refusal(const std::string& bytes) {
  // Only ELazError is turned into a message. An exception of another type passes through and fails
  // the calling test, which is how "nothing else may come out" is enforced.
  try {
    DecodeLaz(bytes);
  } catch (const ELazError& error) {
    return error.what();
  }
  // No expected message is empty, so a damaged file that decodes after all shows up as a mismatch
  // against "".
  return "";
}

std::string Whole(std::u16string_view problem) { return ToUtf8(texts::LazError(problem)); }
// Chunks are numbered from 1 in these messages, so the fault in a file's first chunk is expected
// as chunk 1.
std::string OfChunk(std::uint64_t chunk, std::u16string_view problem) {
  return ToUtf8(texts::LazChunkError(chunk, problem));
}

// The LAS header holds this offset as 32 bits at byte 96. In a chunked LAZ file the 8 bytes found
// there are the position of the chunk table, and the first chunk starts right after them.
std::size_t PointData(const std::string& bytes) { return GetAt<std::uint32_t>(bytes, 96); }
// Where the LASzip record's data begins.
std::size_t LaszipData(const std::string& bytes) { return bytes.find("laszip encoded") - 2 + 54; }

TEST(LazDamageTest, TheBrokenRecordsOfTheTestSetAreRefused) {
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"broken_coder.laz", Whole(texts::LazUnknownCoder(15))},
      {"broken_compressor.laz", Whole(texts::LazUnknownCompressor(16))},
      {"broken_type.laz", Whole(texts::LazUnknownItem(22))},
      {"broken_size.laz", Whole(texts::LazUnknownItemVersion(u"POINT10", 6))},
      {"broken_version.laz", Whole(texts::LazUnknownItemVersion(u"POINT10", 6))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Refusal(LazTestFile(c.file)), c.message);
  }
}

// The fixed positions belong to the named test file. In point10.laz the chunk table starts at 9962
// with its version, and its chunk count follows at 9966. Replacing the file means finding these
// numbers again.
TEST(LazDamageTest, EachChangedFieldIsRefusedWithItsReason) {
  using Change = std::function<void(std::string&)>;
  // Offsets from LaszipData follow the LASzip record: compressor at 0, options at 8, chunk size at
  // 12, item count at 32, then 6 bytes per item (type, size, version). One item makes 34 + 6 = 40
  // bytes, so claiming two is refused with length 40. Going back 54 bytes reaches the record's own
  // header, with its user ID at 2 and its data length at 20.
  const struct {
    const char* what;
    const char* file;
    // LAS header fields changed here are the format at 104, whose top bit marks compression (0x82
    // is compressed format 2), the record length at 105 and the point count at 107. A layered
    // chunk opens with one raw record, 30 bytes in 1_4_w_evlr.laz, then its point count at 30 and
    // its layer sizes from 34, all counted after the 8-byte table position.
    Change change;
    std::string message;
  } cases[] = {
      {"table past the file", "point10.laz",
       [](std::string& b) { PutAt<std::int64_t>(b, PointData(b), 100000); },
       Whole(texts::LazChunkTableOutside(100000))},
      {"table inside the header", "point10.laz",
       [](std::string& b) { PutAt<std::int64_t>(b, PointData(b), 100); },
       Whole(texts::LazChunkTableOutside(100))},
      {"table version 1", "point10.laz", [](std::string& b) { PutAt<std::uint32_t>(b, 9962, 1); },
       Whole(texts::LazChunkTableVersion(1))},
      {"two chunks in the table of one", "point10.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, 9966, 2); },
       Whole(texts::LazChunkNumber(2, 1))},
      {"more points than the chunks hold", "point10.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, 107, 60000); },
       Whole(texts::LazChunkNumber(1, 2))},
      {"a point more than the chunk holds", "point10.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, 107, 1066); },
       OfChunk(1, texts::kLazStreamEndsEarly)},
      {"a point fewer than the chunk holds", "point10.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, 107, 1064); },
       OfChunk(1, texts::kLazChunkEndsElsewhere)},
      {"chunks past the table", "point10.laz",
       [](std::string& b) {
         // Taking 100 bytes out of the chunk moves the table from 9962 to 9862 while its entry
         // keeps the old chunk size, so the chunk now seems to run 100 bytes into the table.
         b.erase(5000, 100);
         // The table position must be corrected too, or the file would be refused for a misplaced
         // table before the chunk's size is looked at.
         PutAt<std::int64_t>(b, PointData(b), 9962 - 100);
       },
       Whole(texts::LazChunkPastTable(1))},
      {"record longer than the items", "point10.laz",
       [](std::string& b) { PutAt<std::uint16_t>(b, 105, 21); },
       Whole(texts::LazItemSizes(20, 21))},
      {"items of another format", "extra-bytes.laz",
       [](std::string& b) { b[104] = static_cast<char>(0x82); },
       Whole(texts::LazItemsNotFormat(2))},
      {"compressor 0", "point10.laz",
       [](std::string& b) { PutAt<std::uint16_t>(b, LaszipData(b), 0); },
       Whole(texts::LazUnknownCompressor(0))},
      {"compressor 3 for format 0", "point10.laz",
       [](std::string& b) { PutAt<std::uint16_t>(b, LaszipData(b), 3); },
       Whole(texts::LazItemsNotFormat(0))},
      {"compatibility mode", "point10.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, LaszipData(b) + 8, 1); },
       Whole(texts::kLazCompatibilityMode)},
      {"chunk size 0", "point10.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, LaszipData(b) + 12, 0); },
       Whole(texts::kLazChunkSizeZero)},
      {"two items in the room of one", "point10.laz",
       [](std::string& b) { PutAt<std::uint16_t>(b, LaszipData(b) + 32, 2); },
       Whole(texts::LazLaszipRecordLength(40))},
      {"POINT10 of 21 bytes", "point10.laz",
       [](std::string& b) { PutAt<std::uint16_t>(b, LaszipData(b) + 36, 21); },
       Whole(texts::LazItemsNotFormat(0))},
      // Found by the fuzzer: the record's data was copied from nowhere.
      {"a LASzip record of no bytes", "point10.laz",
       [](std::string& b) { PutAt<std::uint16_t>(b, LaszipData(b) - 54 + 20, 0); },
       Whole(texts::LazLaszipRecordLength(0))},
      {"no LASzip record", "point10.laz", [](std::string& b) { b[LaszipData(b) - 54 + 2] = 'L'; },
       Whole(texts::kLazNoLaszipRecord)},
      {"a layered chunk's own count", "1_4_w_evlr.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, PointData(b) + 8 + 30, 999); },
       OfChunk(1, texts::LazChunkPointCount(999, 1000))},
      {"a layer past its chunk", "1_4_w_evlr.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, PointData(b) + 8 + 34, 0x7FFFFFFF); },
       OfChunk(1, texts::kLazLayersPastChunk)},
      {"an empty first layer", "1_4_w_evlr.laz",
       [](std::string& b) { PutAt<std::uint32_t>(b, PointData(b) + 8 + 34, 0); },
       OfChunk(1, texts::kLazStreamDamaged)},
      {"variable chunks without a table", "simple.copc.laz",
       [](std::string& b) { PutAt<std::int64_t>(b, PointData(b), PointData(b)); },
       Whole(texts::kLazNoChunkTable)},
      {"no point data", "point10.laz", [](std::string& b) { b.resize(PointData(b) + 4); },
       Whole(texts::kLazStreamEndsEarly)},
      {"not LAS at all", "point10.laz", [](std::string& b) { b[0] = 'X'; },
       ToUtf8(texts::LasHeaderError(texts::kLasNoSignature))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits its own fresh copy, so no damage carries over to the next.
    std::string bytes = LazTestFile(c.file);
    c.change(bytes);
    // The whole text is compared, so a refusal for a different reason also fails. Reordering the
    // decoder's checks can therefore change which message a case gets.
    EXPECT_EQ(Refusal(bytes), c.message);
  }
}

// Decoding `bytes` either gives `whole` (a cut that leaves every point's data) or a refusal.
void ExpectWholeOrRefused(const std::string& bytes, const std::string& whole) {
  try {
    // A cut file that decodes without an error must give every record; a shorter result returned
    // quietly fails here.
    EXPECT_EQ(DecodeLaz(bytes), whole);
  } catch (const ELazError& error) {
    EXPECT_STRNE(error.what(), "");
  }
}

TEST(LazDamageTest, FilesCutShortAnywhereAreRefused) {
  for (const char* file : {"point10.laz", "point-version-1-point-wise.laz", "extra-bytes.laz",
                           "point10-chunktable-at-end.laz", "point10-no-chunktable.laz",
                           "1_4_w_evlr.laz", "simple.copc.laz"}) {
    SCOPED_TRACE(file);
    const std::string bytes = LazTestFile(file);
    // The uncut file has to decode, since its records are the reference for every cut.
    const std::string whole = DecodeLaz(bytes);
    // Every cut through the header, the records and the first point data, then about 50 more,
    // and every cut through the last 24 bytes, where the chunk table and its pointer lie.
    std::vector<std::size_t> cuts;
    // Starting at 0 includes the empty file, and the minimum keeps each cut shorter than the file.
    for (std::size_t cut = 0; cut < std::min<std::size_t>(bytes.size(), PointData(bytes) + 64);
         ++cut) {
      cuts.push_back(cut);
    }
    // The added 1 keeps the step above zero for files under 50 bytes, where the loop would
    // otherwise never end. A file of 10000 bytes is cut every 201 bytes.
    for (std::size_t cut = PointData(bytes); cut < bytes.size(); cut += bytes.size() / 50 + 1) {
      cuts.push_back(cut);
    }
    // Stopping before the file's size keeps the unsigned subtraction below from reaching zero or
    // wrapping round.
    for (std::size_t back = 1; back <= 24 && back < bytes.size(); ++back) {
      cuts.push_back(bytes.size() - back);
    }
    // The three ranges may overlap, so a cut can be tried twice, which costs only time.
    for (const std::size_t cut : cuts) {
      SCOPED_TRACE(cut);
      ExpectWholeOrRefused(bytes.substr(0, cut), whole);
    }
  }
}

TEST(LazDamageTest, RandomlyChangedBytesNeverCrash) {
  // The fixed seed gives the same damage on every run, so a failure can be repeated. The files
  // share one generator: changing the list, the rounds or the number of draws changes the damage
  // to everything after it.
  std::mt19937 random(31);
  for (const char* file :
       {"point-time-color.laz", "extra-bytes.laz", "1_4_w_evlr.laz", "simple.copc.laz"}) {
    SCOPED_TRACE(file);
    const std::string original = LazTestFile(file);
    for (int round = 0; round < 60; ++round) {
      std::string bytes = original;
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < changes; ++i) {
        // Since C++17 the right side is evaluated first, so the value is drawn before the
        // position. Splitting the line the other way round would give different files.
        bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
      }
      try {
        // The result is not compared, because a changed byte may still decode, only to other
        // values.
        DecodeLaz(bytes);
      } catch (const ELazError&) {
      }
    }
  }
}

}  // namespace
}  // namespace pelmora
