// The view's texts against their literals in both languages, as user_texts_test checks the rest.
#include "conversion/view/view_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/messages/utf.h"
#include "tests/conversion/in_language.h"

namespace pelmora {
namespace {

// Placeholders such as {count} and {min} are compared unfilled, so a renamed or dropped one fails
// here in either language.
TEST(ViewTextsTest, EveryTextIsItsLiteralInBothLanguages) {
  using namespace texts;
  // The text is held by reference, so Text() is asked of the same object before and after the
  // language changes.
  struct Row {
    const LocalText& text;
    std::u16string japanese;
    std::u16string english;
  } const rows[] = {
      {kViewCaption, u"ビュー", u"View"},
      {kViewPlan, u"平面 X/Y", u"Plan X/Y"},
      {kViewSideXZ, u"側面 X/Z", u"Side X/Z"},
      {kViewSideYZ, u"側面 Y/Z", u"Side Y/Z"},
      {kViewReading, u"点を数えています…", u"Counting the points…"},
      {kViewPointCount, u"{count} 点", u"{count} points"},
      {kViewExtent, u"{axis}: {min} ～ {max}", u"{axis}: {min} to {max}"},
      {kViewDxfSize, u"DXF: {bytes} バイト", u"DXF: {bytes} bytes"},
      {kViewDxfSizeCounting, u"DXF: 大きさを数えています…", u"DXF: counting its size…"},
      {kViewNoPoints, u"点がありません．", u"No points."},
      {kViewTextChanged, u"テキストボックスが変わりました．", u"The text box has changed."},
      {kViewRefresh, u"読み直す", u"Read again"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text.Key));
    // Nothing here selects Japanese: this check relies on it being the language in force.
    EXPECT_EQ(ToUtf8(row.text.Text()), ToUtf8(row.japanese));
    // Scoped to the loop body, so it ends with each row; the next row's Japanese check needs the
    // switch undone by then.
    const testing::InLanguage english(Language::kEnglish);
    EXPECT_EQ(ToUtf8(row.text.Text()), ToUtf8(row.english));
  }
}

}  // namespace
}  // namespace pelmora
