// The main window: two buttons, three options, the pitch box and the text box that holds the
// PLY text. "Open PLY" loads a file into the box; "to DXF" converts the box's text. Both work
// off the window's thread, with progress and Cancel once they take a while.
#pragma once

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/open_text_file_dialog.h"
#include "conversion/numbers/format_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextDocument;

namespace pelmora {

enum class Reading;  // conversion/readers/open_input.h

class DrawingViewWindow;
class MemoEdit;
class WorkProgress;
struct ConversionOptions;
enum class ConversionOutcome;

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

  // Opens `path` as a confirmed open dialog would: its full path becomes the file name, then
  // its text replaces the box's. Throws EFOpenError, EEncodingError or EInvalidOperation.
  // A file the box's check refuses and the general PLY reader reads asks first whether its
  // vertices go into the box as the seven-line text instead.
  void OpenFile(const QString& path);

  // `Pelmora FILE`: once the event loop runs, opens FILE (the first of `arguments` after the
  // program's name) as "Open PLY" would, a failure shown in the error box. Nothing without one.
  void OpenFromCommandLine(const QStringList& arguments);

  // The box's text exactly as a conversion reads it.
  std::u16string BoxText() const;

  // Called as each load and each run begins, the wait cursor shown; lets a test look at the
  // window while it works.
  void SetWorkObserver(std::function<void()> observer) { work_observer_ = std::move(observer); }
  // Called on the worker each time a load or a run tells how far it is; lets a test slow the
  // work down or hold it.
  void SetReportObserver(std::function<void()> observer) { report_observer_ = std::move(observer); }
  // Whether "to DXF" reads the points from the file, the box holding an excerpt of them.
  bool ConvertsFromFile() const { return file_source_.has_value(); }
  // Whether a load or a run is under way.
  bool Working() const { return work_ != nullptr; }

  // A modal box titled with the application title, `informative` under the text; returns when
  // it is dismissed.
  void ShowMessageBox(const std::u16string& text, const QString& informative = QString());

  // The controls, in tab order (Label1 takes no focus).
  QPushButton* Button1 = nullptr;
  MemoEdit* Memo1 = nullptr;
  TOpenTextFileDialog OpenTextFileDialog1;
  QPushButton* Button2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label1 = nullptr;
  // "ビュー": the drawing before it is written, beside the form (app/view/form13_view.cc).
  QPushButton* ViewButton = nullptr;
  DrawingViewWindow* View() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // form13_layout.cc: the font, the window's size and its controls at the screen's density.
  void LayOut();
  void BuildControls(double scale);
  void CentreOnScreen();

  // form13_load.cc. Both false when the box stays as it was: the load was cancelled, or the
  // vertices the question offered could not be read after all.
  bool LoadIntoMemo(const QString& path);
  bool ReadVerticesIntoMemo(const QString& path, Reading reading, std::uint64_t counted);
  bool ReadTextAgain(const QString& path, std::unique_ptr<QTextDocument>& loaded);

  // form13_file_source.cc: a cloud larger than the box, converted from its file. The box shows
  // `lines` (`line_count` lines, each ending in CR LF) between the excerpt's marks, read-only.
  void ShowFileExcerpt(const QString& path, Reading reading, std::u16string_view lines,
                       std::uint64_t line_count);
  void LeaveFileSource();  // the box holds its own text again
  std::optional<ConversionOutcome> ConvertFromFile(ConversionOptions& options, int& write_error);

  // form13_save.cc: the run, and the two ways its drawing is saved.
  std::optional<ConversionOutcome> Convert(ConversionOptions& options, int& write_error);
  void ConvertAndTell(ConversionOptions& options);
  void ConvertToChosenFile(ConversionOptions& options);
  void TellCancelled(const QString& target);

  // Runs `work` off the window's thread with the box read-only; false when it ended by
  // ECancelled, or when the window is to close (it then closes once the handler has returned).
  bool RunWork(std::u16string_view label, WorkProgress& progress,
               const std::function<void()>& work);
  bool LoadNamedFile(const QString& path);
  void ShowFileInTitle(const QString& path);
  void ShowTitle();
  void WorkBegins();
  // The view of the drawing (app/view/form13_view.cc): opens it, reading the box's text when
  // the view has not read it as it stands; the options as "to DXF" would take them now.
  void ShowView();
  bool ReadTextIntoView();
  ConversionOptions ViewedOptions() const;
  // The shaping panel of the view (app/view/form13_shaping.cc): its options taken into
  // `options`, false when one is bad (said in a message box); the panel, or none.
  bool TakeShapingOptions(ConversionOptions& options);
  QWidget* ShapingControls() const;
  // Connects the panel's count, which reads the box's text as "to DXF" would, writing nothing.
  void ConnectShaping();
  void CountShaped();

  TFormatSettings format_settings_;
  int code_page_;
  bool centred_ = false;
  bool centred_by_frame_ = false;  // the frame's size was known when it was centred
  QSize memo_margins_;             // from the text box to the window's right and bottom edges
  std::function<void()> work_observer_;
  std::function<void()> report_observer_;
  QString box_file_;  // the file the box's text came from, or empty
  // Where "to DXF" reads the points when the box holds only an excerpt of them.
  struct FileSource {
    std::string path;  // local
    Reading reading;
  };
  std::optional<FileSource> file_source_;
  QString save_file_name_;        // where a text without a file was saved last
  WorkProgress* work_ = nullptr;  // the work under way
  bool closing_ = false;          // the window was closed while it worked
  DrawingViewWindow* view_ = nullptr;
  QPointer<QTextDocument> viewed_document_;  // the box's text the view has read
  int viewed_revision_ = -1;
};

}  // namespace pelmora
