#include "conversion/run/line_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/text/nonspacing_marks.h"

namespace pelmora {
namespace {

std::vector<std::u16string> Fields(const FieldList& list) {
  std::vector<std::u16string> out;
  for (std::size_t i = 0; i < list.Count(); ++i) out.emplace_back(list[i]);
  return out;
}

std::vector<std::u16string> Split(std::u16string_view line) {
  FieldList list;
  list.AssignCommaText(line);
  return Fields(list);
}

struct Row {
  std::u16string_view line;
  std::vector<std::u16string> fields;
};

// The documented examples, quotes written as \" and tabs as \t.
TEST(LineFieldsTest, DocumentedExamples) {
  const Row rows[] = {
      {u"0.12 -3.5 1021 255 255 255", {u"0.12", u"-3.5", u"1021", u"255", u"255", u"255"}},
      {u"0.12,-3.5,1021", {u"0.12", u"-3.5", u"1021"}},
      {u"1.5\t2.5\t3.5", {u"1.5", u"2.5", u"3.5"}},
      {u"  1   2   3  ", {u"1", u"2", u"3"}},
      {u"1 , 2 , 3", {u"1", u"2", u"3"}},
      {u"1,,3", {u"1", u"", u"3"}},
      {u"1, ,3", {u"1", u"", u"3"}},
      {u",2,3", {u"", u"2", u"3"}},
      {u"1,2,", {u"1", u"2", u""}},
      {u"1,2, ", {u"1", u"2"}},
      {u",", {u"", u""}},
      {u"", {}},
      {u"   ", {}},
      {u"3 0 1 2", {u"3", u"0", u"1", u"2"}},
      {u"1;2;3", {u"1;2;3"}},
      {u"\"1,5\" 2 3", {u"1,5", u"2", u"3"}},
      {u"\"1 \",2,3", {u"1 ", u"2", u"3"}},
      {u"\"a\"\"b\",2,3", {u"a\"b", u"2", u"3"}},
      {u"\"1\"2 3", {u"1", u"2", u"3"}},
      {u"ab\"cd 2 3", {u"ab\"cd", u"2", u"3"}},
      {u"\"\" 2 3", {u"", u"2", u"3"}},
      {u"\"1 2 3", {u"1 2 3"}},
      {u"\"", {u""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.line));
    EXPECT_EQ(Split(row.line), row.fields);
  }
}

// Characters at the edges of the blank range, marks, surrogates, U+0000 and unclosed quotes.
TEST(LineFieldsTest, BlanksMarksSurrogatesAndTheEndOfTheLine) {
  using namespace std::string_view_literals;
  const Row rows[] = {
      // Every C0 control separates; U+007F, U+00A0 and U+3000 do not.
      {u"1\x01" u"2\x1f" u"3\r4\n5\f6", {u"1", u"2", u"3", u"4", u"5", u"6"}},
      {u"1\x7f" u"2\u00a0" u"3\u30004", {u"1\x7f" u"2\u00a0" u"3\u30004"}},
      // A mark right after a comma or a blank is passed over with it; inside a field it stays.
      {u"1,\u0301" u"2", {u"1", u"2"}},
      {u"1 \u0301\u0302" u"2", {u"1", u"2"}},
      {u"a\u0301b,c", {u"a\u0301b", u"c"}},
      {u"1,\u0301", {u"1", u""}},  // one step past the comma is the end
      {u"1,\u0301 ", {u"1"}},
      // A combining mark that is not Mn (U+0903 is Mc) is an ordinary character.
      {u"1,\u0903" u"2", {u"1", u"\u0903" u"2"}},
      // A low surrogate right after a comma goes with it; a whole pair stays in its field.
      {u"1,\xdc00" u"2", {u"1", u"2"}},
      {u"1,\xdc00", {u"1", u""}},
      {u"\xd83d\xde00,\xd83d\xde00", {u"\xd83d\xde00", u"\xd83d\xde00"}},
      // After a closing quote the next field begins at once, even with a mark.
      {u"\"a\"\u0301 b", {u"a", u"\u0301", u"b"}},
      // The line ends at its first U+0000, also inside a quote or right after a comma.
      {u"1 2\0 3 4"sv, {u"1", u"2"}},
      {u"1,\0" u"2"sv, {u"1", u""}},
      {u"\"1\0\" 2"sv, {u"1"}},
      {u"\0 1 2 3"sv, {}},
      // Doubled quotes are one quote also when the quote is never closed.
      {u"\"a\"\"", {u"a\""}},
      {u"\"a\"\"\" b", {u"a\"", u"b"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.line));
    EXPECT_EQ(Split(row.line), row.fields);
  }
}

TEST(LineFieldsTest, OneListRefilledForEveryLine) {
  FieldList list;
  list.AssignCommaText(u"\"a long quoted field\",2,3,4,5,6,7,8");
  ASSERT_EQ(list.Count(), 8u);
  list.AssignCommaText(u"x y");
  EXPECT_EQ(Fields(list), (std::vector<std::u16string>{u"x", u"y"}));
  list.AssignCommaText(u"");
  EXPECT_EQ(list.Count(), 0u);
  list.AssignCommaText(u"-160.32 0.00447467 1021.7 255 255 255");
  EXPECT_EQ(Fields(list), (std::vector<std::u16string>{u"-160.32", u"0.00447467", u"1021.7",
                                                        u"255", u"255", u"255"}));
}

// The rule told step by step, slowly and literally, to check the fast one against.
std::vector<std::u16string> ReferenceSplit(std::u16string_view line) {
  line = line.substr(0, line.find(u'\0'));
  const std::size_t end = line.size();
  auto blank = [&](std::size_t p) { return p < end && line[p] >= 1 && line[p] <= 0x20; };
  auto step = [&](std::size_t p) {
    if (p >= end) return p;
    ++p;
    if (p < end && line[p] >= 0xDC00 && line[p] <= 0xDFFF) ++p;
    while (p < end && IsNonSpacingMark(line[p])) ++p;
    return p;
  };
  std::vector<std::u16string> fields;
  std::size_t p = 0;
  while (blank(p)) p = step(p);
  while (p < end) {
    std::u16string field;
    if (line[p] == u'"') {
      std::size_t q = p + 1;
      for (;;) {
        if (q >= end) break;
        if (line[q] == u'"') {
          if (q + 1 < end && line[q + 1] == u'"') {
            field += u'"';
            q += 2;
            continue;
          }
          ++q;
          break;
        }
        field += line[q++];
      }
      p = q;
    } else {
      while (p < end && !blank(p) && line[p] != u',') {
        const std::size_t next = step(p);
        field.append(line.substr(p, next - p));
        p = next;
      }
    }
    fields.push_back(field);
    while (blank(p)) p = step(p);
    if (p >= end || line[p] != u',') continue;
    if (step(p) >= end) fields.emplace_back();
    p = step(p);
    while (blank(p)) p = step(p);
  }
  return fields;
}

TEST(LineFieldsTest, RandomLinesSplitAsTheRuleSays) {
  const char16_t alphabet[] = {u' ', u'\t', u',', u'"', u'a', u'1', u'.', u'\0', u'\u0301',
                               u'\u0903', u'\xd83d', u'\xde00', u'\u3000', u'\u00a0'};
  std::mt19937 random(1021);
  FieldList list;  // one list for every line, as in a run
  for (int round = 0; round < 20000; ++round) {
    std::u16string line(random() % 24, u' ');
    for (char16_t& unit : line) unit = alphabet[random() % std::size(alphabet)];
    list.AssignCommaText(line);
    ASSERT_EQ(Fields(list), ReferenceSplit(line)) << testing::PrintToString(ToUtf8(line));
  }
}

// Where the plain cut answers, its fields are the first fields of the full rule.
TEST(LineFieldsTest, PlainCutGivesTheFirstFieldsOfTheRule) {
  const char16_t alphabet[] = {u' ',      u' ',      u'\t', u'\x01', u'1',      u'-',
                               u'.',      u'e',      u'\0', u'\x21', u'\u00e9', u'\u02ff',
                               u',',      u'"',      u'\u0301', u'\u0300', u'\xdc00', u'\xffff'};
  std::mt19937 random(4242);
  int plain_lines = 0;
  for (int round = 0; round < 50000; ++round) {
    // Lengths across several steps of eight units, most lines plain.
    std::u16string line(random() % 40, u' ');
    for (char16_t& unit : line) unit = alphabet[random() % (round % 4 == 0 ? 18 : 12)];
    const std::vector<std::u16string> rule = ReferenceSplit(line);
    std::u16string_view fields[3];
    const int found = CutPlainFields(line, fields, 3);
    if (found < 0) continue;
    ++plain_lines;
    ASSERT_EQ(static_cast<std::size_t>(found), std::min<std::size_t>(rule.size(), 3))
        << testing::PrintToString(ToUtf8(line));
    for (int i = 0; i < found; ++i) {
      ASSERT_EQ(std::u16string(fields[i]), rule[i]) << testing::PrintToString(ToUtf8(line));
    }
  }
  EXPECT_GT(plain_lines, 30000);
  // Lines the cut must leave to the rule.
  for (std::u16string_view line : {u"1,2 3", u"1 \"2\" 3", u"1 \u0301 2 3", u"1 2 3,"}) {
    std::u16string_view fields[3];
    EXPECT_EQ(CutPlainFields(line, fields, 3), -1) << ToUtf8(line);
  }
  std::u16string_view fields[3];
  EXPECT_EQ(CutPlainFields(u"  1\t2  3 ,x", fields, 3), 3);  // what follows the third is not looked at
  EXPECT_EQ(CutPlainFields(u"1 2\0 3", fields, 3), 2);     // the line ends at U+0000
}

}  // namespace
}  // namespace pelmora
