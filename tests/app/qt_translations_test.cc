// Qt's own texts in the window's language: the open dialog's labels and columns and the buttons
// Qt names itself are Japanese in the Japanese window, and stay Qt's English in the English one.
#include "app/qt_translations.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace pelmora {
namespace {

// What the open dialog and a message box show of Qt's own texts.
QStringList QtTexts() {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QStringList texts;
  for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
    auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
    texts << (label != nullptr ? label->text() : QString());
  }
  auto* model = dialog.findChild<QFileSystemModel*>();
  for (int column = 0; column < 4; ++column) {
    texts << (model != nullptr ? model->headerData(column, Qt::Horizontal).toString() : QString());
  }
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
    texts << box.button(button)->text();
  }
  return texts;
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  // English first: nothing is installed, so it must leave Qt's texts as they are.
  void EnglishKeepsQtsOwnTexts() {
    const QStringList english = QtTexts();
    QVERIFY(LoadQtTranslations(*QCoreApplication::instance(), texts::Language::kEnglish));
    QCOMPARE(QtTexts(), english);
  }

  void JapaneseTranslatesEveryOne() {
    const QStringList english = QtTexts();
    QVERIFY(LoadQtTranslations(*QCoreApplication::instance(), texts::Language::kJapanese));
    const QStringList japanese = QtTexts();
    QCOMPARE(japanese.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i) {
      QVERIFY2(!english[i].isEmpty(), qPrintable(QString::number(i)));
      QVERIFY2(japanese[i] != english[i], qPrintable(english[i]));
    }
  }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::QtTranslationsTest)
#include "qt_translations_test.moc"
