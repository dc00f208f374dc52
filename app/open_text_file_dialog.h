// The open dialog of "Open PLY" and what it remembers between openings: the file chosen last,
// which is also the name the DXF is written beside, and the filter in use.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace pelmora {

class TOpenTextFileDialog {
 public:
  // Shows the dialog, starting at FileName(). Returns true when the user confirmed a name;
  // FileName() and FilterIndex() then hold it. A cancelled dialog changes nothing.
  bool Execute(QWidget* owner);

  const QString& FileName() const { return file_name_; }
  void SetFileName(const QString& file_name) { file_name_ = file_name; }
  int FilterIndex() const { return filter_index_; }
  void SetFilterIndex(int filter_index) { filter_index_ = filter_index; }

  static const QStringList& Filters();  // each format's filter, then every file

 private:
  QString file_name_;
  int filter_index_ = 1;
};

}  // namespace pelmora
