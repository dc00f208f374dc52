// The main window: two buttons, three options, the pitch box and the text box that holds the
// PLY text. "Open PLY" loads a file into the box; "to DXF" converts the box's text.
#pragma once

#include <QWidget>
#include <string>

#include "app/open_text_file_dialog.h"
#include "conversion/format_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelmora {

class LineSource;
class MemoText;
struct ConversionOptions;

class TForm13 : public QWidget {
  Q_OBJECT

 public:
  // `format_settings` and `code_page` are the user's, read once at start-up.
  TForm13(const TFormatSettings& format_settings, int code_page, QWidget* parent = nullptr);
  ~TForm13() override;

  // The handlers. Each may throw; the buttons run them through the error box.
  void FormCreate();    // empties the text box
  void Button1Click();  // "Open PLY"
  void Button2Click();  // "to DXF"

  // Opens `path` as a confirmed open dialog would: it becomes the file name, then its text
  // replaces the box's. Throws EFOpenError, EEncodingError or EInvalidOperation.
  void OpenFile(const QString& path);

  // The box's text exactly as a conversion reads it, and what keeps it.
  std::u16string BoxText() const;
  MemoText& Memo1Text() { return *memo_text_; }

  // A modal box titled with the application title; returns when it is dismissed.
  void ShowMessageBox(const std::u16string& text);

  // The controls, in tab order (Label1 takes no focus).
  QPushButton* Button1;
  QPlainTextEdit* Memo1;
  TOpenTextFileDialog OpenTextFileDialog1;
  QPushButton* Button2;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QLineEdit* Edit1;
  QLabel* Label1;

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls(double scale);
  void LoadIntoMemo(const QString& path);
  void ConvertToChosenFile(ConversionOptions& options, LineSource& lines);

  TFormatSettings format_settings_;
  int code_page_;
  MemoText* memo_text_;
  bool centred_ = false;
  QString save_file_name_;  // where a text without a file was saved last
};

}  // namespace pelmora
