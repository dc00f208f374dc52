#include "conversion/text/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "conversion/input/line_source.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"

namespace pelmora {
namespace {

using Lines = std::vector<std::u16string>;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    do {
      dir_ = (std::filesystem::temp_directory_path() /
              ("pelmora_text_file_" + std::to_string(random())))
                 .string();
    } while (!std::filesystem::create_directory(dir_));
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Write(const std::string& name, std::string_view bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }

  std::string dir_;
};

Lines LinesOf(std::u16string_view text) {
  Lines lines;
  TextLineSource source(text);
  std::u16string_view line;
  while (source.Next(line)) lines.emplace_back(line);
  return lines;
}

// The streamed lines, or nothing when the source threw EEncodingError.
std::optional<Lines> StreamedLines(const std::string& path, int code_page, std::size_t block_size,
                                   TextLosses* losses = nullptr) {
  Lines lines;
  TextFileLineSource source(path, code_page, block_size);
  std::u16string_view line;
  try {
    while (source.Next(line)) lines.emplace_back(line);
  } catch (const EEncodingError&) {
    return std::nullopt;
  }
  EXPECT_FALSE(source.Next(line));  // stays at its end
  if (losses != nullptr) *losses = source.Losses();
  return lines;
}

// The lines as the vertex workers take them: runs of whole lines handed out by NextChunk and
// cut by TextLineSource, mixed with single lines from Next, at random.
std::optional<Lines> ChunkedLines(const std::string& path, int code_page, std::size_t block_size,
                                  std::mt19937& random, TextLosses* losses = nullptr) {
  Lines lines;
  TextFileLineSource source(path, code_page, block_size);
  std::u16string chunk;
  std::u16string_view line;
  try {
    for (;;) {
      // Some runs as large as the workers take, which may hold whole long lines.
      const std::size_t pick = random() % 6;
      const std::size_t hint = pick == 0   ? 4096
                               : pick == 1 ? std::size_t{1} << 18
                                           : 1 + random() % 40;
      if (random() % 4 != 0) {
        if (source.NextChunk(chunk, hint)) {
          EXPECT_FALSE(chunk.empty());
          TextLineSource cut(chunk);
          while (cut.Next(line)) lines.emplace_back(line);
          continue;
        }
        EXPECT_TRUE(chunk.empty());
      }
      if (!source.Next(line)) break;
      lines.emplace_back(line);
    }
  } catch (const EEncodingError&) {
    return std::nullopt;
  }
  if (losses != nullptr) *losses = source.Losses();
  return lines;
}

// The long lines of a loaded text, as a stream of it must report them.
TextLosses LongLinesOf(std::u16string_view text) {
  TextLosses losses;
  std::uint64_t number = 0;
  // Whole lines, uncut: the text's own line breaks are CR LF after loading.
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find(u"\r\n", begin);
    if (end == std::u16string_view::npos) end = text.size();
    ++number;
    if (end - begin > kMaxLineLength && losses.LongLines++ == 0) losses.FirstLongLine = number;
    begin = end + 2;
  }
  return losses;
}

// The text DecodeTextFile hands out, its pieces joined and its line breaks made CR LF, or
// nothing when it threw EEncodingError.
std::optional<std::u16string> DecodedPieces(const std::string& path, int code_page,
                                            std::size_t block_size) {
  std::u16string joined;
  ReadOnlyFile file(path);
  try {
    DecodeTextFile(
        file, code_page, [&](std::u16string_view piece) { joined.append(piece); }, block_size);
  } catch (const EEncodingError&) {
    return std::nullopt;
  }
  std::u16string text;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    const char16_t c = joined[i];
    if (c != u'\r' && c != u'\n') {
      text.push_back(c);
      continue;
    }
    if (c == u'\r' && i + 1 < joined.size() && joined[i + 1] == u'\n') ++i;
    text.append(u"\r\n");
  }
  return text;
}

TEST_F(TextFileTest, DecodesByMarkOrCodePageWithUniformLineBreaks) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view bytes;
    int code_page;
    std::u16string_view text;
  } rows[] = {
      {"a\rb\r", 1252, u"a\r\nb\r\n"},
      {"a\nb\n", 1252, u"a\r\nb\r\n"},
      {"a\r\nb\r\n", 1252, u"a\r\nb\r\n"},
      {"a\n\rb", 1252, u"a\r\n\r\nb"},  // LF CR: two breaks
      {"", 1252, u""},
      {"\xEF\xBB\xBF", 1252, u""},
      {"\xFF\xFE", 1252, u""},
      {"\xFE\xFF", 1252, u""},
      {"\xEF\xBB\xBFx\xE3\x81\x82\xF0\x9F\x98\x80\n", 1252, u"x\u3042\U0001F600\r\n"},
      {"\xFF\xFE" "a\0\n\0\x42\x30"sv, 1252, u"a\r\n\u3042"},
      {"\xFF\xFE" "a\0b"sv, 1252, u"a"},  // an odd last byte is ignored
      {"\xFE\xFF\0a\0\r\x30\x42"sv, 1252, u"a\r\n\u3042"},
      {"\xFF\xFE\0\0a\0"sv, 1252, u""},    // UTF-32 LE reads as UTF-16 LE: U+0000 first
      {"a\0b\0\r\0"sv, 1252, u"a"},        // UTF-16 LE without its mark
      {"ab\0cd\r\nef"sv, 1252, u"ab"},     // the text ends at its first U+0000
      {"\xEF\xBB\xBF" "a\xE2\x80\xA8" "b\fc\xC2\x85" "d\v", 1252, u"a\u2028b\fc\u0085d\v"},
      // Shorter than a mark, or a mark's beginning only: legacy bytes.
      {"\xEF\xBB", 1252, u"\u00ef\u00bb"},
      {"\xFF", 1252, u"\u00ff"},
      {"\xFE\xFE", 1252, u"\u00fe\u00fe"},
      // UTF-8 without its mark is not recognised.
      {"\xE3\x81\x82", 1252, u"\u00e3\u0081\u201a"},
      {"\x80 1\r", 1252, u"\u20ac 1\r\n"},
      {"\x82\xa0\x88\xea 1\n", 932, u"\u3042\u4e00 1\r\n"},
      {"\xC6", 1251, u"\u0416"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.bytes)));
    const std::string path = Write("case.ply", row.bytes);
    EXPECT_EQ(LoadTextFile(path, row.code_page), row.text);
    EXPECT_EQ(StreamedLines(path, row.code_page, 1), LinesOf(row.text));
    EXPECT_EQ(StreamedLines(path, row.code_page, 1 << 20), LinesOf(row.text));
  }
}

TEST_F(TextFileTest, UndecodableFilesFailWithTheMappingError) {
  using namespace std::string_view_literals;
  const std::string_view rows[] = {
      "\xEF\xBB\xBF" "1 2 3\n\x80",                // a lone continuation byte
      "\xEF\xBB\xBF\xC0\x80",                      // overlong
      "\xEF\xBB\xBF\xE0\x9F\xBF",                  // overlong, three bytes
      "\xEF\xBB\xBF\xED\xA0\x80\xED\xB0\x80",      // a surrogate pair encoded as UTF-8
      "\xEF\xBB\xBF\xF4\x90\x80\x80",              // beyond U+10FFFF
      "\xEF\xBB\xBF\xF5\x80\x80\x80",
      "\xEF\xBB\xBF\xE3\x81\n",                    // cut by a line break
      "\xEF\xBB\xBF" "a\n\xE3\x81",                // cut by the end of the file
      "\xEF\xBB\xBF" "a\0\xFF"sv,                  // after the text's end, still checked
      "\xFF\xFE" "a",                              // exactly one byte after a UTF-16 mark
      "\xFE\xFF" "a",
  };
  for (std::string_view bytes : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    const std::string path = Write("bad.ply", bytes);
    try {
      LoadTextFile(path, 1252);
      ADD_FAILURE() << "loaded";
    } catch (const EEncodingError& error) {
      EXPECT_EQ(error.Message(),
                u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
    }
    for (std::size_t block : {1, 2, 5, 1 << 20}) {
      EXPECT_EQ(StreamedLines(path, 1252, block), std::nullopt) << "block " << block;
    }
  }
}

TEST_F(TextFileTest, StreamedLinesBeforeAnEncodingErrorAreHandedOut) {
  const std::string path = Write("late.ply", "\xEF\xBB\xBF" "one\r\ntwo\nthr\xFF" "ee\n");
  TextFileLineSource source(path, 1252, 4);
  std::u16string_view line;
  ASSERT_TRUE(source.Next(line));
  EXPECT_EQ(line, u"one");
  ASSERT_TRUE(source.Next(line));
  EXPECT_EQ(line, u"two");
  EXPECT_THROW(source.Next(line), EEncodingError);
}

TEST_F(TextFileTest, FetchedLinesAreCutTo4096CodeUnits) {
  const std::string longest(kMaxLineLength, '7');
  const std::string bytes = longest + "89\r" + longest + "\r\n" + std::string(9000, 'x') + "\n.";
  const std::string path = Write("long.ply", bytes);
  const Lines expected{std::u16string(kMaxLineLength, u'7'), std::u16string(kMaxLineLength, u'7'),
                       std::u16string(kMaxLineLength, u'x'), u"."};
  EXPECT_EQ(LinesOf(LoadTextFile(path, 1252)), expected);
  for (std::size_t block : {1, 3, 4096, 4097, 1 << 20}) {
    EXPECT_EQ(StreamedLines(path, 1252, block), expected) << "block " << block;
  }
}

// The lines the text lost, for a note to the user: counted from 1, whether the lines are handed
// out one by one or in runs, wherever the blocks cut the file.
TEST_F(TextFileTest, TheLinesThatLostTextAreNamed) {
  const std::string longer(kMaxLineLength + 1, '7');
  // Short lines with every kind of break, so that runs of them span many CR LF pairs.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
  const struct {
    const char* name;
    std::string bytes;
    TextLosses expected;
  } cases[] = {
      {"nothing lost", "a\nb\r\n" + std::string(kMaxLineLength, 'x') + "\n", {}},
      {"U+0000 inside line 3", "a\nb\r\nc" + std::string(1, '\0') + "d\ne\n", {3, 0, 0}},
      {"U+0000 that begins line 2", "a\n" + std::string(1, '\0') + "\nb\n", {2, 0, 0}},
      {"U+0000 as the last byte", "a\nb\n" + std::string(1, '\0'), {3, 0, 0}},
      {"long lines 2 and 4", "a\n" + longer + "\r" + "b\r\n" + longer + longer, {0, 2, 2}},
      {"long line, then U+0000", longer + "\n" + std::string(1, '\0') + longer, {2, 1, 1}},
      {"a long line after 3000 short ones", many + longer + "\r\n" + many, {0, 3001, 1}},
      {"no long line among 6000 short ones", many + many, {}},
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("lost.ply", c.bytes);
    for (std::size_t block : {1, 5, 4096, 1 << 20}) {
      SCOPED_TRACE(block);
      TextLosses streamed, chunked;
      ASSERT_TRUE(StreamedLines(path, 1252, block, &streamed));
      ASSERT_TRUE(ChunkedLines(path, 1252, block, random, &chunked));
      EXPECT_EQ(streamed, c.expected);
      EXPECT_EQ(chunked, c.expected);
    }
  }
}

TEST_F(TextFileTest, ProgressCountsTheBytesRead) {
  const std::string path = Write("progress.ply", "1 2 3\n4 5 6\n");
  TextFileLineSource source(path, 1252, 5);
  EXPECT_EQ(source.FileSize(), 12u);
  EXPECT_EQ(source.BytesRead(), 0u);
  std::u16string_view line;
  ASSERT_TRUE(source.Next(line));
  EXPECT_GT(source.BytesRead(), 0u);
  while (source.Next(line)) {
  }
  EXPECT_EQ(source.BytesRead(), 12u);
}

// An observer of the reads sees the bytes read grow to the file's size, and may stop the
// reading by throwing: loading then throws its error.
TEST_F(TextFileTest, AnObserverOfTheReadsSeesProgressAndMayStopIt) {
  const std::string path = Write("observed.ply", std::string(3 * kTextFileBlockSize + 5, 'x'));
  std::vector<std::uint64_t> seen;
  {
    ReadOnlyFile file(path);
    file.ObserveReads([&](std::uint64_t position) { seen.push_back(position); });
    EXPECT_EQ(LoadTextFile(file, 1252).size(), 3 * kTextFileBlockSize + 5);
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 3 * kTextFileBlockSize + 5);

  struct Stop {};
  for (const bool pieces : {false, true}) {
    SCOPED_TRACE(pieces);
    ReadOnlyFile file(path);
    int reads = 0;
    file.ObserveReads([&](std::uint64_t) {
      if (++reads == 2) throw Stop();
    });
    if (pieces) {
      EXPECT_THROW(DecodeTextFile(file, 1252, [](std::u16string_view) {}), Stop);
    } else {
      EXPECT_THROW(LoadTextFile(file, 1252), Stop);
    }
    EXPECT_EQ(reads, 2);
  }
}

// Random files of line breaks, ASCII, legacy and UTF-8 bytes, U+0000 and marks, read in
// blocks that cut CR LF pairs and multi-byte sequences anywhere: the stream always yields
// exactly the lines of the whole loaded text, or fails exactly when loading fails.
TEST_F(TextFileTest, StreamedLinesEqualTheLinesOfTheLoadedText) {
  std::mt19937 random(20240611);
  const std::string_view marks[] = {"", "", "\xEF\xBB\xBF", "\xEF\xBB\xBF", "\xFF\xFE",
                                    "\xFE\xFF", "\xEF\xBB", "\xFF"};
  const std::string_view pieces[] = {
      "\r", "\n", "\r\n", "\n\r", "1.5", " ", "-160.32 0.00447467 1021.7 255 255 255",
      "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xC3\xA9", "\x82\xA0", "\x83\x5C", "\x80", "\xFF",
      std::string_view("\0", 1), "\xE3", "\xA0\x80"};
  for (int round = 0; round < 400; ++round) {
    std::string bytes(marks[random() % std::size(marks)]);
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      const std::size_t pick = random() % (std::size(pieces) + 1);
      if (pick == std::size(pieces)) {
        bytes.append(random() % 8 == 0 ? 4200 : random() % 20, 'x');
      } else {
        bytes.append(pieces[pick]);
      }
    }
    const int code_page = round % 2 == 0 ? 1252 : 932;
    const std::string path = Write("random.ply", bytes);
    std::optional<Lines> expected;
    std::optional<std::u16string> whole;
    try {
      whole = LoadTextFile(path, code_page);
      expected = LinesOf(*whole);
    } catch (const EEncodingError&) {
    }
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                              std::size_t{1} + random() % 64, std::size_t{4096}}) {
      TextLosses streamed, chunked;
      ASSERT_EQ(StreamedLines(path, code_page, block, &streamed), expected)
          << "round " << round << ", block " << block << ", bytes "
          << testing::PrintToString(bytes);
      ASSERT_EQ(ChunkedLines(path, code_page, block, random, &chunked), expected)
          << "chunked, round " << round << ", block " << block << ", bytes "
          << testing::PrintToString(bytes);
      // Handed out in pieces, the text is the loaded one, or fails where loading fails.
      ASSERT_EQ(DecodedPieces(path, code_page, block), whole)
          << "pieces, round " << round << ", block " << block << ", bytes "
          << testing::PrintToString(bytes);
      if (!expected) continue;
      // Long lines are those of the loaded text; a U+0000 is found either way alike.
      const TextLosses long_lines = LongLinesOf(LoadTextFile(path, code_page));
      EXPECT_EQ(streamed.FirstLongLine, long_lines.FirstLongLine) << "round " << round;
      EXPECT_EQ(streamed.LongLines, long_lines.LongLines) << "round " << round;
      EXPECT_EQ(chunked, streamed) << "round " << round << ", block " << block;
    }
  }
}

}  // namespace
}  // namespace pelmora
