#include "conversion/line_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/errors.h"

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

}  // namespace
}  // namespace pelmora
