// The window speaks its message locale's language: English captions and boxes outside Japan,
// today's Japanese texts under the Japanese and C locales. CTest runs it under several locales
// and at 96 and 192 dots per inch; at each, every caption shows whole in its control.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QtTest>
#include <memory>

#include "app/form13.h"
#include "conversion/messages/language.h"
#include "fake_dialogs.h"

namespace pelmora {
namespace {

bool InEnglish() { return texts::CurrentLanguage() == texts::Language::kEnglish; }

// Wide enough for its text and its check box or frame. A push button's size hint has a
// minimum width of the style's own, so its text and margins are measured instead.
bool ShowsWhole(const QWidget* control) {
  if (auto* button = qobject_cast<const QPushButton*>(control)) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin <=
           button->width();
  }
  return control->sizeHint().width() <= control->width() + 1;
}

}  // namespace

class WindowLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    texts::SetLanguage(texts::LanguageFromEnvironment());
    QCOMPARE(InEnglish(), qEnvironmentVariable("PELMORA_EXPECT_LANGUAGE") == "en");
  }

  void captions() {
    const bool english = InEnglish();
    const QStringList expected =
        english ? QStringList{"Open PLY", "to DXF", "Flip Y", "Flip Z", "Mesh", "mm"}
                : QStringList{"Open PLY", "to DXF", "Y 反転", "Z 反転", "メッシュ作成", "mm"};
    TForm13 form(TFormatSettings{u'.'}, 1252);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QWidget*> controls{form.Button1,   form.Button2,   form.CheckBox1,
                                   form.CheckBox2, form.CheckBox3, form.Label1};
    for (int i = 0; i < controls.size(); ++i) {
      QWidget* control = controls[i];
      QString shown;
      if (auto* b = qobject_cast<QAbstractButton*>(control)) shown = b->text();
      if (auto* l = qobject_cast<QLabel*>(control)) shown = l->text();
      QCOMPARE(shown, expected[i]);
      QVERIFY2(ShowsWhole(control), qPrintable(control->objectName()));
      QVERIFY2(control->geometry().right() < form.width(), qPrintable(control->objectName()));
    }
    // The English captions need no condensing; the Japanese ones keep what they had.
    if (english) {
      for (QCheckBox* option : {form.CheckBox1, form.CheckBox2, form.CheckBox3}) {
        QVERIFY2(option->font().stretch() == form.font().stretch(),
                 qPrintable(option->objectName()));
      }
    }
  }

  // The boxes say the same things in the same language, with the same icon.
  void boxes() {
    FakeDialogs dialogs;
    TForm13 form(TFormatSettings{u'.'}, 1252);
    form.show();
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, InEnglish()
                                        ? QStringLiteral("This file format is not supported.")
                                        : QStringLiteral("対応していないファイル形式です．"));
    QVERIFY(!dialogs.boxes[0].error);  // a refusal is a plain message in both languages
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::WindowLanguageTest)
#include "window_language_test.moc"
