// Every modal box and file dialog the window shows goes through one replaceable object, so
// that a test can answer them and read their texts without blocking.
#pragma once

#include <QString>
#include <QStringList>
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

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A modal box with the text, one default "OK" button and no icon.
  virtual void ShowMessage(QWidget* owner, const QString& title, const QString& text) = 0;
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

// Puts `replacement` in use (nullptr: Qt's own again) and returns the one it replaces, or
// nullptr when that was Qt's own. The caller keeps ownership.
UserDialogs* ReplaceDialogs(UserDialogs* replacement);

}  // namespace pelmora
