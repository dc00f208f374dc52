// Every modal box and file dialog the window shows, and the progress shown while it works, go
// through one replaceable object, so that a test can answer them and read their texts without
// blocking.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace pelmora {

// What the open dialog is shown with.
struct OpenFileRequest {
  QStringList filters;    // captions of the file types, each its pattern; "*.*": every file
  int filterIndex = 1;    // 1-based, selected when the dialog opens
  QString fileName;       // starting file name: the one chosen last, or empty
  QString defaultSuffix;  // added to a typed name without extension
};

// What the user confirmed in the open dialog.
struct OpenFileChoice {
  QString fileName;     // full path; need not exist
  int filterIndex = 1;  // the filter in use when confirmed
};

// Progress shown while work goes on, until the object goes.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // `done` of `total`; a total of 0 says nothing of how far the work is.
  virtual void SetProgress(std::uint64_t done, std::uint64_t total) = 0;
  // Lines under the label (see progress_lines.h), in place of those shown before.
  virtual void SetDetails(const QStringList& lines) = 0;
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A modal box with the text, one default "OK" button and no icon; `informative`, when not
  // empty, under the text: a path, each of its lines kept whole, a path too long for one line
  // broken only after a folder separator, never inside a name.
  virtual void ShowMessage(QWidget* owner, const QString& title, const QString& text,
                           const QString& informative = QString()) = 0;
  // A modal question with "はい" (the default) and "いいえ" (also Escape); true for "はい".
  // `informative` as for ShowMessage.
  virtual bool Ask(QWidget* owner, const QString& title, const QString& text,
                   const QString& informative = QString()) = 0;
  // A window beside `owner`, not modal, with `label`, a bar and a "キャンセル" button;
  // `cancel` is called when the user asks the work to stop (the button, Escape, or closing it).
  virtual std::unique_ptr<ProgressView> ShowProgress(QWidget* owner, const QString& title,
                                                     const QString& label,
                                                     std::function<void()> cancel) = 0;
  // The same with the error icon.
  virtual void ShowError(QWidget* owner, const QString& title, const QString& text) = 0;
  // The file to open, or nothing when the user cancelled.
  virtual std::optional<OpenFileChoice> ChooseFileToOpen(QWidget* owner,
                                                         const OpenFileRequest& request) = 0;
  // Where to save a DXF ("*.dxf"), starting at `fileName`; nothing when cancelled.
  virtual std::optional<QString> ChooseFileToSave(QWidget* owner, const QString& fileName) = 0;
};

// The dialogs in use: Qt's own unless replaced.
UserDialogs& Dialogs();
// Qt's own, whatever is in use (a benchmark answers the boxes but shows the real progress).
UserDialogs& QtDialogsOfTheSystem();

// Puts `replacement` in use (nullptr: Qt's own again) and returns the one it replaces, or
// nullptr when that was Qt's own. The caller keeps ownership.
UserDialogs* ReplaceDialogs(UserDialogs* replacement);

}  // namespace pelmora
