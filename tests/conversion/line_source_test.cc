#include "conversion/input/line_source.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"

namespace pelmora {
namespace {

std::vector<std::u16string> Lines(std::u16string_view text) {
  TextLineSource source(text);
  std::vector<std::u16string> out;
  std::u16string_view line;
  while (source.Next(line)) out.emplace_back(line);
  return out;
}

TEST(TextLineSourceTest, BreaksAndTheLastEmptyLine) {
  using namespace std::string_view_literals;
  const struct {
    std::u16string_view text;
    std::vector<std::u16string> lines;
  } rows[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\nb\n", {u"a", u"b"}},
      {u"a\rb\r", {u"a", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},  // LF CR is two breaks
      {u"a\r\n\r\n", {u"a", u""}},
      {u"\r\n", {u""}},
      {u"\n\n\n", {u"", u"", u""}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      // Nothing else breaks a line.
      {u"a\u2028b\u2029c\fd\u0085e\vf", {u"a\u2028b\u2029c\fd\u0085e\vf"}},
      // U+0000 is ordinary here: the loaders have cut the text before it already.
      {u"a\0b\nc"sv, {std::u16string(u"a\0b"sv), u"c"}},
      // Breaks found past the first eight code units of a line.
      {u"0123456789abcdefg\r\n0123456789\n", {u"0123456789abcdefg", u"0123456789"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.text));
    EXPECT_EQ(Lines(row.text), row.lines);
  }
}

TEST(TextLineSourceTest, FetchedLineIsCutToItsFirst4096CodeUnits) {
  std::u16string longest(kMaxLineLength, u'x');
  std::u16string text = longest + u"yz\r\n" + longest + u"\nshort";
  EXPECT_EQ(Lines(text), (std::vector<std::u16string>{longest, longest, u"short"}));
}

// Runs of whole lines handed out by NextChunk and cut again, mixed with single lines at
// random, give exactly the lines of the text: CR LF pairs are never parted.
TEST(TextLineSourceTest, ChunksOfWholeLinesCutToTheSameLines) {
  const std::u16string_view pieces[] = {u"\r", u"\n", u"\r\n", u"1.5 2", u"", u"x\0y"};
  std::mt19937 random(77);
  for (int round = 0; round < 3000; ++round) {
    std::u16string text;
    for (int i = random() % 30; i > 0; --i) text += pieces[random() % std::size(pieces)];
    if (round % 50 == 0) text += std::u16string(kMaxLineLength + 3, u'x') + u"\r\n";
    std::vector<std::u16string> lines;
    TextLineSource source(text);
    std::u16string chunk;
    std::u16string_view line;
    for (;;) {
      if (random() % 3 != 0) {
        if (source.NextChunk(chunk, 1 + random() % 12)) {
          ASSERT_FALSE(chunk.empty());
          TextLineSource cut(chunk);
          while (cut.Next(line)) lines.emplace_back(line);
          continue;
        }
        ASSERT_TRUE(chunk.empty());
      }
      if (!source.Next(line)) break;
      lines.emplace_back(line);
    }
    ASSERT_EQ(lines, Lines(text)) << ToUtf8(text);
  }
}

}  // namespace
}  // namespace pelmora
